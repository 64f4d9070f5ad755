# The floors, checked by the build. Every library of the program registers itself with its folder
# (varo_floor), and varo_floor_checks(), run once every library is defined, checks the rest:
#   - at compile time, that each library includes only headers of its own folder and of the
#     folders of the libraries it depends on: a library's include directory holds its own folder's
#     headers and nothing else (varo_floor), so a compiler finds another folder's header only
#     through a library that was declared; any other is an #error that names the rule;
#   - at configure time, that no logic library has Qt Widgets in its link closure, nor Qt Gui
#     unless a library of that closure names Qt Gui among its own dependencies;
#   - at build time, before each library, test and benchmark compiles (and in target `floors`),
#     the includes again, by name, in every form the compiler would accept (quoted, angle,
#     relative to the file, through the build's header links), refusing those it cannot check
#     (a macro, an absolute path), and Qt headers only of the Qt modules the library links
#     (cmake/VaroIncludeCheck.cmake); tests and benchmarks too, with the headers of their
#     folders that they include (varo_test_includes, varo_bench_includes);
#   - at build time (target `floors`), that each library links alone with only its declared
#     dependencies: a tiny program takes every object of that one library
#     (--whole-archive), so a call to a library it did not declare is an undefined reference
#     even where nothing else would pull that object in.
# scripts/test builds `floors`; so can anyone: cmake --build <dir> --target floors

set_property(GLOBAL PROPERTY VARO_FLOORS "")
set(VARO_HEADERS_DIR ${CMAKE_BINARY_DIR}/headers)
# Searched after every other directory: a header of src/ that the include directories of a
# library did not offer is found here, as an #error that says why.
set(VARO_REFUSED_DIR ${VARO_HEADERS_DIR}/refused)
add_compile_options(-idirafter ${VARO_REFUSED_DIR})

# varo_publish_headers(<directory> <folder> <out>): an include directory that holds only the
# headers of <directory>, under the name <folder>/<header> (links to the sources, so an edit
# needs no copy), and the refusal of each of them for every library that was not offered it.
# Run at configure time; the callers' globs re-run it when a header comes or goes.
function(varo_publish_headers source_dir folder out)
  string(REPLACE "/" "_" id "${folder}")
  set(root ${VARO_HEADERS_DIR}/${id})
  set(dir ${root}/${folder})
  file(MAKE_DIRECTORY ${dir})
  file(GLOB headers LIST_DIRECTORIES false CONFIGURE_DEPENDS "${source_dir}/*.h")
  set(names "")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    list(APPEND names ${name})
    set(link ${dir}/${name})
    set(current "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
    endif()
    if(NOT current STREQUAL header)
      file(REMOVE ${link})
      file(CREATE_LINK ${header} ${link} SYMBOLIC)
    endif()
    set(refused "${folder}/${name}")
    file(CONFIGURE OUTPUT ${VARO_REFUSED_DIR}/${folder}/${name} CONTENT
      "#error \"@refused@ is a header of @folder@/, which this library or test neither is nor declares: it may include only the headers of its own folder and of the libraries it links (docs/ARCHITECTURE.md)\"\n"
      @ONLY)
  endforeach()
  file(GLOB published LIST_DIRECTORIES false "${dir}/*")
  foreach(link IN LISTS published)
    get_filename_component(name "${link}" NAME)
    if(NOT name IN_LIST names)
      file(REMOVE ${link} ${VARO_REFUSED_DIR}/${folder}/${name})
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# varo_floor(<target> <folder below src/> <logic|ui>): the library's headers are named from src/
# ("content/contentgrid.h"); its include directory offers its own folder's, and a user of the
# library gets it with the library, so what a source can name is what its library declares.
function(varo_floor target folder kind)
  set_property(GLOBAL APPEND PROPERTY VARO_FLOORS ${target})
  set_target_properties(${target} PROPERTIES VARO_FOLDER "${folder}" VARO_KIND "${kind}")
  varo_publish_headers(${CMAKE_SOURCE_DIR}/src/${folder} ${folder} root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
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

# The project folders and the Qt modules whose headers a target's sources may include: its own
# dependencies' and what those pass on to their users.
function(_varo_visible target folders_out qt_out)
  _varo_closure(${target} TRUE visible)
  set(folders "")
  set(qt_modules "")
  foreach(t IN LISTS visible)
    get_property(has_folder TARGET ${t} PROPERTY VARO_FOLDER SET)
    if(has_folder)
      get_target_property(folder ${t} VARO_FOLDER)
      list(APPEND folders ${CMAKE_SOURCE_DIR}/src/${folder})
    elseif(t MATCHES "^Qt6::(.+)$")
      list(APPEND qt_modules Qt${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${folders_out} "${folders}" PARENT_SCOPE)
  set(${qt_out} "${qt_modules}" PARENT_SCOPE)
endfunction()

# The build-time include check of one target (cmake/VaroIncludeCheck.cmake), part of `floors`:
# <folders> are the directories its includes may reach, <roots> the directories names are
# looked up from.
function(_varo_include_check target folders roots)
  _varo_visible(${target} visible qt_modules)
  list(APPEND folders ${visible})
  list(REMOVE_DUPLICATES folders)
  get_target_property(qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_base "")
  foreach(qt_dir IN LISTS qt_includes)
    if(EXISTS "${qt_dir}/QtCore")
      set(qt_base "${qt_dir}")
    endif()
  endforeach()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(absolute "")
  foreach(s IN LISTS sources)
    if(NOT IS_ABSOLUTE "${s}")
      set(s "${source_dir}/${s}")
    endif()
    list(APPEND absolute "${s}")
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/floors)
  set(project_roots ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/bench)
  # Headers of tests/ and bench/ belong to no library: the check follows them from the sources
  # that include them, so it reruns when one of them changes.
  set(follow_roots ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/bench)
  file(GLOB_RECURSE followed_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/bench/*.h)
  set(manifest ${dir}/${target}.cmake)
  file(CONFIGURE OUTPUT ${manifest} CONTENT [[
set(NAME "@target@")
set(PROJECT_DIR "@CMAKE_SOURCE_DIR@")
set(PROJECT_ROOTS "@project_roots@")
set(SEARCH_ROOTS "@roots@")
set(FOLLOW_ROOTS "@follow_roots@")
set(SOURCES "@absolute@")
set(ALLOWED_DIRS "@folders@")
set(ALLOWED_QT "@qt_modules@")
set(QT_BASE "@qt_base@")
]] @ONLY)
  add_custom_command(
    OUTPUT ${dir}/${target}.includes
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DSTAMP=${dir}/${target}.includes
            -P ${CMAKE_SOURCE_DIR}/cmake/VaroIncludeCheck.cmake
    DEPENDS ${absolute} ${followed_headers} ${manifest} ${CMAKE_SOURCE_DIR}/cmake/VaroIncludeCheck.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${dir}/${target}.includes)
  # Part of the normal build: the target compiles only once its includes hold, so no form of
  # include (a relative one included) gets past a plain build.
  add_dependencies(${target} ${target}_includes)
  add_dependencies(floors ${target}_includes)
endfunction()

# varo_test_includes(<target> [<directory>...]): a test program's sources may include the headers
# of the libraries it links and of the given directories below tests/ (its own, and support/).
function(varo_test_includes target)
  set(folders "")
  foreach(d IN LISTS ARGN)
    list(APPEND folders ${CMAKE_SOURCE_DIR}/tests/${d})
  endforeach()
  _varo_include_check(${target} "${folders}" "${CMAKE_SOURCE_DIR}/src;${CMAKE_SOURCE_DIR}/tests")
endfunction()

# varo_bench_includes(<target>): a benchmark's sources may include the headers of the libraries
# it links, of bench/ and of tests/support (the sandbox it measures against).
function(varo_bench_includes target)
  _varo_include_check(${target} "${CMAKE_SOURCE_DIR}/bench;${CMAKE_SOURCE_DIR}/tests/support"
                      "${CMAKE_SOURCE_DIR}/src;${CMAKE_SOURCE_DIR}/tests")
endfunction()

function(varo_floor_checks)
  get_property(floors GLOBAL PROPERTY VARO_FLOORS)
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
    _varo_include_check(${floor} "" "${CMAKE_SOURCE_DIR}/src")

    add_executable(${floor}_alone EXCLUDE_FROM_ALL ${dir}/main.cpp)
    set_target_properties(${floor}_alone PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${dir})
    target_link_libraries(${floor}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${floor}>")
    add_dependencies(floors ${floor}_alone)
  endforeach()
  if(errors)
    message(FATAL_ERROR "The floors do not hold:\n${errors}")
  endif()
endfunction()
