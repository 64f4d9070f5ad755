# The include check (cmake/VaroIncludeCheck.cmake) on a small tree, one include at a time: every
# form a compiler would accept of a header above the library is refused (also through a link in
# the build's header folders, and from a test folder's header that a test includes), so is every
# form the check cannot read by name (a macro, an absolute path, a line continued); the library's
# own and its dependencies' headers, system headers and the Qt modules it links pass.
#   cmake -DCHECK=<VaroIncludeCheck.cmake> -DWORK=<scratch dir> -DQT_BASE=<Qt include dir> -P this
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(src ${WORK}/src)
foreach(header low/low.h low/ui/lowwindow.h base/base.h high/ui/window.h)
  file(WRITE ${src}/${header} "#pragma once\n")
endforeach()
file(WRITE ${WORK}/tests/support/fixture.h "#pragma once\n")
# A test of the library's folder, which includes a header of its own folder of tests.
file(WRITE ${WORK}/tests/low/test_low.cpp "#include \"helper.h\"\n")
# The build's header folders hold links to the headers of src/.
file(MAKE_DIRECTORY ${WORK}/build/headers/high/ui ${WORK}/build/headers/low)
file(CREATE_LINK ${src}/high/ui/window.h ${WORK}/build/headers/high/ui/window.h SYMBOLIC)
file(CREATE_LINK ${src}/low/low.h ${WORK}/build/headers/low/low.h SYMBOLIC)

# include | expected (ok or refused) | the file it is written in (src/low/low.cpp by default)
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
  "<QtWidgets/QLabel>|refused"
  "H|refused"
  "VARO_HEADER(window)|refused"
  "\"${src}/high/ui/window.h\"|refused"
  "<${src}/low/low.h>|refused"
  "\"../../build/headers/high/ui/window.h\"|refused"
  "\"../../build/headers/low/low.h\"|ok"
  "\"low/low.h\"|ok|tests/low/helper.h"
  "\"../../src/high/ui/window.h\"|refused|tests/low/helper.h"
  "<high/ui/window.h>|refused|tests/low/helper.h")

set(wrong "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 include)
  list(GET parts 1 expected)
  set(where src/low/low.cpp)
  list(LENGTH parts n)
  if(n GREATER 2)
    list(GET parts 2 where)
  endif()
  file(WRITE ${src}/low/low.cpp "#pragma once\n")
  file(WRITE ${WORK}/tests/low/helper.h "#pragma once\n")
  file(WRITE ${WORK}/${where} "#include ${include}\n")
  file(WRITE ${WORK}/manifest.cmake "
set(NAME \"varo_low_logic\")
set(PROJECT_DIR \"${WORK}\")
set(PROJECT_ROOTS \"${src};${WORK}/tests\")
set(SEARCH_ROOTS \"${src};${WORK}/tests\")
set(FOLLOW_ROOTS \"${WORK}/tests\")
set(SOURCES \"${src}/low/low.cpp;${WORK}/tests/low/test_low.cpp\")
set(ALLOWED_DIRS \"${src}/low;${src}/base;${WORK}/tests/low\")
set(ALLOWED_QT \"QtCore\")
set(QT_BASE \"${QT_BASE}\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK}/manifest.cmake -DSTAMP=${WORK}/stamp -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(got ok)
  elseif("${err}" MATCHES "${where}: ")
    set(got refused)
  else()
    set(got "failed without naming the include: ${err}")
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND wrong "  #include ${include} in ${where}: expected ${expected}, got ${got}\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "The include check is wrong for:\n${wrong}")
endif()
