# Checks the release zip: it holds exactly the files a Windows user is promised, in one
# folder, its Vantorel.exe carries no symbol table, and its starter script does no harm when
# the program is started with nothing (no section, no time limit, no watched window).
#   cmake -DPACKAGE=BUILD/windows/Vantorel-1.5.0-win64.zip -P cmake/check_package.cmake
# Prints a summary in the test suite's form; fails when a check fails.
if(NOT PACKAGE OR NOT EXISTS "${PACKAGE}")
  message(FATAL_ERROR "No package to check: '${PACKAGE}'")
endif()
get_filename_component(top "${PACKAGE}" NAME)
string(REGEX REPLACE "\\.zip$" "" top "${top}")

set(expected
  Vantorel.exe Vantorel.VTL Vantorel.html Vantorel.en.html vtlcheck.exe vtlcheck.html README.txt LICENSE.txt
  examples/demo.VTL examples/session-1h.VTL examples/watch-window.VTL examples/programs-in-order.VTL
  examples/ends-at-a-time.VTL examples/child-daily-hour.VTL examples/exam-room.VTL)
list(TRANSFORM expected PREPEND "${top}/")
list(SORT expected)

set(failures 0)
get_filename_component(package_folder "${PACKAGE}" DIRECTORY)
set(work "${package_folder}/check-package")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${PACKAGE}" WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "Cannot unpack ${PACKAGE}")
endif()

# 1. The files, and nothing else (folders are not counted).
file(GLOB_RECURSE found RELATIVE "${work}" "${work}/*")
list(SORT found)
if(found STREQUAL expected)
  message("package files: as listed (${top}/)")
else()
  math(EXPR failures "${failures} + 1")
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  set(extra ${found})
  list(REMOVE_ITEM extra ${expected})
  message("package files: missing [${missing}], not listed [${extra}]")
endif()

# 2. Stripped: the COFF header's symbol count (at e_lfanew + 4 + 12) is 0.
set(exe "${work}/${top}/Vantorel.exe")
if(EXISTS "${exe}")
  file(READ "${exe}" lfanew_hex OFFSET 60 LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" lfanew_hex "${lfanew_hex}")
  math(EXPR symbols_at "0x${lfanew_hex} + 16")
  file(READ "${exe}" symbols_hex OFFSET ${symbols_at} LIMIT 4 HEX)
  if(symbols_hex STREQUAL "00000000")
    message("Vantorel.exe: stripped")
  else()
    math(EXPR failures "${failures} + 1")
    message("Vantorel.exe: has a symbol table (count bytes ${symbols_hex})")
  endif()
else()
  math(EXPR failures "${failures} + 1")
  message("Vantorel.exe: not in the package")
endif()

# 3. The starter script: the header, and no key line that starts or quits anything, ends the
#    program or watches a window (a key is its first two characters after the colon).
set(starter "${work}/${top}/Vantorel.VTL")
if(EXISTS "${starter}")
  file(STRINGS "${starter}" header LIMIT_COUNT 1 ENCODING UTF-8)  # its BOM is not part of the line
  file(READ "${starter}" starter_text)
  string(REGEX MATCH "(^|\n):(起動|終了|時限|監視)[^\r\n]*" harmful "${starter_text}")
  if(header MATCHES "^Vantorel" AND NOT harmful)
    message("Vantorel.VTL: a header and no section, limit or watch")
  else()
    math(EXPR failures "${failures} + 1")
    message("Vantorel.VTL: header '${header}', harmful lines [${harmful}]")
  endif()
else()
  math(EXPR failures "${failures} + 1")
  message("Vantorel.VTL: not in the package")
endif()
file(REMOVE_RECURSE "${work}")

math(EXPR passed "3 - ${failures}")
message("[  PASSED  ] ${passed} tests.")
if(failures GREATER 0)
  message("[  FAILED  ] ${failures} tests, listed above")
  message(FATAL_ERROR "The release zip is not as promised")
endif()
