# The include check (cmake/VaroIncludeCheck.cmake) on a small tree, one include at a time: every
# form a compiler would accept of a header above the library is refused, the library's own and
# its dependencies' headers, system headers and the Qt modules it links pass.
#   cmake -DCHECK=<VaroIncludeCheck.cmake> -DWORK=<scratch dir> -DQT_BASE=<Qt include dir> -P this
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(src ${WORK}/src)
foreach(header low/low.h low/ui/lowwindow.h base/base.h high/ui/window.h)
  file(WRITE ${src}/${header} "#pragma once\n")
endforeach()
file(WRITE ${WORK}/tests/support/fixture.h "#pragma once\n")

# include | expected (ok or refused)
set(cases
  "\"low/low.h\"|ok"
  "\"low.h\"|ok"
  "<low/low.h>|ok"
  "\"base/base.h\"|ok"
  "<vector>|ok"
  "<QString>|ok"
  "<QtCore/QObject>|ok"
  "<high/ui/window.h>|refused"
  "\"high/ui/window.h\"|refused"
  "\"../high/ui/window.h\"|refused"
  "\"ui/lowwindow.h\"|refused"
  "<low/ui/lowwindow.h>|refused"
  "\"support/fixture.h\"|refused"
  "<QWidget>|refused"
  "<QtWidgets/QLabel>|refused")

set(wrong "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 include)
  list(GET parts 1 expected)
  file(WRITE ${src}/low/low.cpp "#include ${include}\n")
  file(WRITE ${WORK}/manifest.cmake "
set(NAME \"varo_low_logic\")
set(PROJECT_DIR \"${WORK}\")
set(PROJECT_ROOTS \"${src};${WORK}/tests\")
set(SEARCH_ROOTS \"${src};${WORK}/tests\")
set(SOURCES \"${src}/low/low.cpp\")
set(ALLOWED_DIRS \"${src}/low;${src}/base\")
set(ALLOWED_QT \"QtCore\")
set(QT_BASE \"${QT_BASE}\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK}/manifest.cmake -DSTAMP=${WORK}/stamp -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(got ok)
  elseif("${err}" MATCHES "src/low/low.cpp: ")
    set(got refused)
  else()
    set(got "failed without naming the include: ${err}")
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND wrong "  #include ${include}: expected ${expected}, got ${got}\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "The include check is wrong for:\n${wrong}")
endif()
