# The floors, checked by the build. Every library of the program registers itself with its folder
# (varo_floor), and varo_floor_checks(), run once every library is defined, checks three things:
#   - at configure time, that no logic library has Qt Widgets in its link closure, nor Qt Gui
#     unless a library of that closure names Qt Gui among its own dependencies;
#   - at build time (target `floors`), that each library's sources include only headers of its
#     own folder and of the folders of the libraries it depends on, and Qt headers only of the Qt
#     modules it links (cmake/VaroIncludeCheck.cmake);
#   - at build time (target `floors`), that each library links alone with only its declared
#     dependencies: a tiny program takes every object of that one library
#     (--whole-archive), so a call to a library it did not declare is an undefined reference
#     even where nothing else would pull that object in.
# scripts/test builds `floors`; so can anyone: cmake --build <dir> --target floors

set_property(GLOBAL PROPERTY VARO_FLOORS "")

# varo_floor(<target> <folder below src/> <logic|ui>): the library's headers are named from src/
# ("content/contentgrid.h"), so src/ is the include directory it declares; which folders of it
# the library may use is what the include check decides.
function(varo_floor target folder kind)
  set_property(GLOBAL APPEND PROPERTY VARO_FLOORS ${target})
  set_target_properties(${target} PROPERTIES VARO_FOLDER "${folder}" VARO_KIND "${kind}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  endif()
endfunction()

# The name a link item stands for: $<LINK_ONLY:x> is x (unless only what is passed on to users
# counts), Qt::X is Qt6::X; empty for anything that is not a target (a flag, a path, another
# generator expression).
function(_varo_link_item item usage out)
  if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
    set(item "${CMAKE_MATCH_1}")
    if(usage)
      set(item "")
    endif()
  endif()
  if(item MATCHES "^Qt::(.+)$")
    set(item "Qt6::${CMAKE_MATCH_1}")
  endif()
  if(item MATCHES "\\$<" OR NOT TARGET "${item}")
    set(item "")
  else()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
  endif()
  set(${out} "${item}" PARENT_SCOPE)
endfunction()

# The targets a target names itself: what it links (for an INTERFACE or imported target, what it
# passes on); with usage TRUE only what it passes on to its users, whose headers they may use.
function(_varo_direct_deps target usage out)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(usage OR type STREQUAL "INTERFACE_LIBRARY" OR imported)
    get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(items ${target} LINK_LIBRARIES)
  endif()
  set(deps "")
  if(items)
    foreach(item IN LISTS items)
      _varo_link_item("${item}" "${usage}" dep)
      if(dep)
        list(APPEND deps ${dep})
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES deps)
  set(${out} "${deps}" PARENT_SCOPE)
endfunction()

# Every target reachable from target through declared dependencies, target itself included:
# with usage FALSE all that its link takes, with usage TRUE what its sources may include (its own
# dependencies, and what those pass on to their users).
function(_varo_closure target usage out)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current STREQUAL target)
      _varo_direct_deps(${current} FALSE deps)
    else()
      _varo_direct_deps(${current} ${usage} deps)
    endif()
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

function(varo_floor_checks)
  get_property(floors GLOBAL PROPERTY VARO_FLOORS)
  get_target_property(qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_base "")
  foreach(dir IN LISTS qt_includes)
    if(EXISTS "${dir}/QtCore")
      set(qt_base "${dir}")
    endif()
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/floors)
  file(WRITE ${dir}/main.cpp "int main() { return 0; }\n")
  add_custom_target(floors)
  set(errors "")
  foreach(floor IN LISTS floors)
    _varo_closure(${floor} FALSE closure)
    get_target_property(kind ${floor} VARO_KIND)
    set(gui_declared FALSE)
    foreach(t IN LISTS closure)
      get_property(has_folder TARGET ${t} PROPERTY VARO_FOLDER SET)
      if(has_folder)
        _varo_direct_deps(${t} FALSE own)
        if(Qt6::Gui IN_LIST own)
          set(gui_declared TRUE)
        endif()
      endif()
    endforeach()
    _varo_closure(${floor} TRUE visible)
    set(folders "")
    set(qt_modules "")
    foreach(t IN LISTS visible)
      get_property(has_folder TARGET ${t} PROPERTY VARO_FOLDER SET)
      if(has_folder)
        get_target_property(folder ${t} VARO_FOLDER)
        list(APPEND folders ${folder})
      elseif(t MATCHES "^Qt6::(.+)$")
        list(APPEND qt_modules Qt${CMAKE_MATCH_1})
      endif()
    endforeach()

    if(kind STREQUAL "logic")
      if(Qt6::Widgets IN_LIST closure)
        string(APPEND errors "  ${floor} is logic but links Qt Widgets\n")
      endif()
      if(Qt6::Gui IN_LIST closure AND NOT gui_declared)
        string(APPEND errors "  ${floor} is logic but links Qt Gui without declaring it\n")
      endif()
    endif()

    get_target_property(type ${floor} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${floor} SOURCES)
    get_target_property(source_dir ${floor} SOURCE_DIR)
    set(absolute "")
    foreach(s IN LISTS sources)
      if(NOT IS_ABSOLUTE "${s}")
        set(s "${source_dir}/${s}")
      endif()
      list(APPEND absolute "${s}")
    endforeach()
    set(manifest ${dir}/${floor}.cmake)
    file(CONFIGURE OUTPUT ${manifest} CONTENT [[
set(FLOOR "@floor@")
set(SOURCE_ROOT "@CMAKE_SOURCE_DIR@/src")
set(SOURCES "@absolute@")
set(ALLOWED_FOLDERS "@folders@")
set(ALLOWED_QT "@qt_modules@")
set(QT_BASE "@qt_base@")
]] @ONLY)
    add_custom_command(
      OUTPUT ${dir}/${floor}.includes
      COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DSTAMP=${dir}/${floor}.includes
              -P ${CMAKE_SOURCE_DIR}/cmake/VaroIncludeCheck.cmake
      DEPENDS ${absolute} ${manifest} ${CMAKE_SOURCE_DIR}/cmake/VaroIncludeCheck.cmake
      COMMENT "Checking the includes of ${floor}"
      VERBATIM)
    add_custom_target(${floor}_includes DEPENDS ${dir}/${floor}.includes)

    add_executable(${floor}_alone EXCLUDE_FROM_ALL ${dir}/main.cpp)
    set_target_properties(${floor}_alone PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${dir})
    target_link_libraries(${floor}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${floor}>")
    add_dependencies(floors ${floor}_includes ${floor}_alone)
  endforeach()
  if(errors)
    message(FATAL_ERROR "The floors do not hold:\n${errors}")
  endif()
endfunction()
