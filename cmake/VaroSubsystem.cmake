# Each subsystem folder builds two floors: its logic (*.cpp directly in the folder) links Qt Core
# and the platform core only; its windows (ui/*.cpp) link the logic and Qt Widgets. The linker
# then keeps widgets out of every statement builder, parser and file format, and the floor
# checks (cmake/VaroFloors.cmake) hold each library to the dependencies it names here.
#   varo_subsystem(<name> [LOGIC_DEPS ...] [UI_DEPS ...])
include(${CMAKE_CURRENT_LIST_DIR}/VaroFloors.cmake)

function(varo_subsystem name)
  cmake_parse_arguments(ARG "" "" "LOGIC_DEPS;UI_DEPS" ${ARGN})
  file(GLOB logic_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  list(FILTER logic_src EXCLUDE REGEX "/main\\.cpp$")
  if(logic_src)
    add_library(varo_${name}_logic STATIC ${logic_src})
    target_link_libraries(varo_${name}_logic PUBLIC varo_platform_core ${ARG_LOGIC_DEPS})
  else()
    add_library(varo_${name}_logic INTERFACE)
    target_link_libraries(varo_${name}_logic INTERFACE varo_platform_core ${ARG_LOGIC_DEPS})
  endif()
  varo_floor(varo_${name}_logic ${name} logic)
  if(ui_src)
    add_library(varo_${name} STATIC ${ui_src})
    target_link_libraries(varo_${name} PUBLIC varo_${name}_logic varo_platform_ui ${ARG_UI_DEPS})
  else()
    add_library(varo_${name} INTERFACE)
    target_link_libraries(varo_${name} INTERFACE varo_${name}_logic varo_platform_ui ${ARG_UI_DEPS})
  endif()
  varo_floor(varo_${name} ${name}/ui ui)
endfunction()
