# Checks the release zip: it holds exactly the files a Windows user is promised, in one
# folder; both programs are stripped, small, and import only DLLs every Windows has; every
# text file has CR LF line ends; the three pages link to each other and the Japanese ones
# join their lines without stray spaces; the starter script does no harm when the program
# is started with nothing (no section, no time limit, no watched window).
#   cmake -DPACKAGE=build/windows/Vantorel-1.5.0-win64.zip -P cmake/check_package.cmake
# (a relative PACKAGE is taken from the current folder; -DOBJDUMP=... names the objdump that
# reads PE files, else the MinGW-w64 one is looked for). The package target runs it on the
# zip it made. Prints a summary in the test suite's form; fails when a check fails.
if(NOT PACKAGE AND CPACK_PACKAGE_FILES)
  list(GET CPACK_PACKAGE_FILES 0 PACKAGE)
endif()
if(NOT OBJDUMP AND CPACK_VANTOREL_OBJDUMP)
  set(OBJDUMP "${CPACK_VANTOREL_OBJDUMP}")
endif()
if(NOT PACKAGE)
  message(FATAL_ERROR "No package to check: give -DPACKAGE=ZIP")
endif()
get_filename_component(PACKAGE "${PACKAGE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
if(NOT EXISTS "${PACKAGE}")
  message(FATAL_ERROR "No package to check: '${PACKAGE}'")
endif()
if(NOT OBJDUMP)
  find_program(OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump)
endif()
get_filename_component(top "${PACKAGE}" NAME)
string(REGEX REPLACE "\\.zip$" "" top "${top}")

set(expected
  Vantorel.exe Vantorel.VTL Vantorel.html Vantorel.en.html vtlcheck.exe vtlcheck.html README.txt LICENSE.txt
  examples/demo.VTL examples/session-1h.VTL examples/watch-window.VTL examples/programs-in-order.VTL
  examples/ends-at-a-time.VTL examples/child-daily-hour.VTL examples/exam-room.VTL)
list(TRANSFORM expected PREPEND "${top}/")
list(SORT expected)

# Each program: the largest stripped size it may have, and the DLLs it may import, all part of
# every Windows. Vantorel.exe's limit is its size budget (docs/benchmarks.md, "Size"): code that
# would take it past finds the bytes elsewhere first, or raises the budget in the open. The
# checker's catches a lost strip, a static runtime or a heavy library.
set(Vantorel.exe_limit 65536)
set(Vantorel.exe_dlls KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll SHELL32.dll COMDLG32.dll WINMM.dll ADVAPI32.dll
    COMCTL32.dll)
set(vtlcheck.exe_limit 393216)
set(vtlcheck.exe_dlls KERNEL32.dll msvcrt.dll SHELL32.dll)  # the shell opens a log's page

set(passed 0)
set(failures 0)
# check(TEXT CONDITION...): one result line, passed when if(CONDITION...) holds.
macro(check text)
  if(${ARGN})
    math(EXPR passed "${passed} + 1")
    message("ok      ${text}")
  else()
    math(EXPR failures "${failures} + 1")
    message("FAILED  ${text}")
  endif()
endmacro()

get_filename_component(package_folder "${PACKAGE}" DIRECTORY)
set(work "${package_folder}/check-package")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${PACKAGE}" WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "Cannot unpack ${PACKAGE}")
endif()
set(in "${work}/${top}")

# 1. The files, and nothing else (folders are not counted).
file(GLOB_RECURSE found RELATIVE "${work}" "${work}/*")
list(SORT found)
set(missing ${expected})
set(extra ${found})
if(found)
  list(REMOVE_ITEM missing ${found})
endif()
list(REMOVE_ITEM extra ${expected})
check("package files: as listed (${top}/); missing [${missing}], not listed [${extra}]" found STREQUAL expected)

# 2. Each program: stripped (the COFF header's symbol count at e_lfanew + 4 + 12 is 0), within
#    its size and importing only its DLLs.
foreach(program Vantorel.exe vtlcheck.exe)
  set(exe "${in}/${program}")
  if(NOT EXISTS "${exe}")
    check("${program}: not in the package" FALSE)
    continue()
  endif()
  file(READ "${exe}" lfanew_hex OFFSET 60 LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" lfanew_hex "${lfanew_hex}")
  math(EXPR symbols_at "0x${lfanew_hex} + 16")
  file(READ "${exe}" symbols_hex OFFSET ${symbols_at} LIMIT 4 HEX)
  check("${program}: stripped (symbol count bytes ${symbols_hex})" symbols_hex STREQUAL "00000000")

  file(SIZE "${exe}" size)
  check("${program}: ${size} bytes, at most ${${program}_limit}" size LESS_EQUAL ${${program}_limit})

  set(imports)
  if(OBJDUMP)
    execute_process(COMMAND ${OBJDUMP} -p "${exe}" OUTPUT_VARIABLE headers RESULT_VARIABLE read_headers)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${headers}")
    foreach(name IN LISTS names)
      string(REPLACE "DLL Name: " "" name "${name}")
      list(APPEND imports "${name}")
    endforeach()
  endif()
  set(stray ${imports})
  list(REMOVE_ITEM stray ${${program}_dlls})
  check("${program}: imports [${imports}], none beyond [${${program}_dlls}] (objdump '${OBJDUMP}')"
        OBJDUMP AND read_headers EQUAL 0 AND imports AND NOT stray)
endforeach()

# 3. Every text file: CR LF line ends, no LF alone. Read as hex, byte by byte: file(READ)
#    as text drops CR bytes.
foreach(name IN LISTS expected)
  if(name MATCHES "\\.exe$" OR NOT EXISTS "${work}/${name}")
    continue()
  endif()
  file(READ "${work}/${name}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  string(REPLACE "0d 0a " "" without_crlf "${bytes}")
  check("${name}: CR LF line ends" NOT without_crlf STREQUAL bytes AND NOT without_crlf MATCHES "(^| )0a ")
endforeach()

# 4. The pages: each links to the other two; in the Japanese text no line ends between two
#    Japanese characters (a browser shows such a break as a space). Preformatted blocks keep
#    their lines.
set(Vantorel.html_links Vantorel.en.html vtlcheck.html)
set(Vantorel.en.html_links Vantorel.html vtlcheck.html)
set(vtlcheck.html_links Vantorel.html Vantorel.en.html)
# A Japanese character or punctuation mark in UTF-8: a lead byte E3 to E9 or EF (full-width
# forms), then two continuation bytes 80 to BF.
string(ASCII 227 233 239 128 191 bytes)
foreach(name first_lead last_lead forms_lead first_next last_next)
  string(SUBSTRING "${bytes}" 0 1 ${name})
  string(SUBSTRING "${bytes}" 1 -1 bytes)
endforeach()
set(japanese "[${first_lead}-${last_lead}${forms_lead}][${first_next}-${last_next}][${first_next}-${last_next}]")
set(japanese_end "${japanese}\r?\n${japanese}")
foreach(page Vantorel.html Vantorel.en.html vtlcheck.html)
  if(NOT EXISTS "${in}/${page}")
    continue()
  endif()
  file(READ "${in}/${page}" html)
  set(unlinked)
  foreach(target IN LISTS ${page}_links)
    string(FIND "${html}" "href=\"${target}" at)
    if(at EQUAL -1)
      list(APPEND unlinked ${target})
    endif()
  endforeach()
  check("${page}: links to [${${page}_links}], missing [${unlinked}]" NOT unlinked)

  # Written for users: no file of the source tree, no build or test folder (the embedded
  # images' data left out).
  string(REGEX REPLACE "data:[^\"]*" "" text "${html}")
  string(REGEX MATCH "[A-Za-z0-9_.-]+\\.(md|cpp|cmake|sh)[^A-Za-z]|(build|tests|tools|docs)/|Linux" source_name "${text}")
  check("${page}: names no source file, build or test folder [${source_name}]" NOT source_name)

  # The text outside <pre>...</pre>, line by line.
  string(ASCII 1 2 marks)
  string(SUBSTRING "${marks}" 0 1 pre_open)
  string(SUBSTRING "${marks}" 1 1 pre_close)
  string(REGEX REPLACE "<pre[^>]*>" "${pre_open}" html "${html}")
  string(REPLACE "</pre>" "${pre_close}" html "${html}")
  string(REGEX REPLACE "${pre_open}[^${pre_close}]*${pre_close}" "" html "${html}")
  string(REGEX MATCH "[^\r\n]*${japanese_end}[^\r\n]*" joined_badly "${html}")
  check("${page}: Japanese lines joined without spaces [${joined_badly}]" NOT joined_badly)
endforeach()

# 5. The starter script: the header, and no key line that starts or quits anything, ends the
#    program or watches a window (a key is its first two characters after the colon).
set(starter "${in}/Vantorel.VTL")
if(EXISTS "${starter}")
  file(STRINGS "${starter}" header LIMIT_COUNT 1 ENCODING UTF-8)  # its BOM is not part of the line
  file(READ "${starter}" starter_text)
  string(REGEX MATCH "(^|\n):(起動|終了|時限|監視)[^\r\n]*" harmful "${starter_text}")
  check("Vantorel.VTL: header '${header}', no section, limit or watch [${harmful}]" header MATCHES "^Vantorel" AND NOT harmful)
else()
  check("Vantorel.VTL: not in the package" FALSE)
endif()
file(REMOVE_RECURSE "${work}")

message("[  PASSED  ] ${passed} tests.")
if(failures GREATER 0)
  message("[  FAILED  ] ${failures} tests, listed above")
  message(FATAL_ERROR "The release zip is not as promised")
endif()
