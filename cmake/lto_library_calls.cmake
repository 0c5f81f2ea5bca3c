# Writes a linker response file that names, with -u, every C library or compiler-support
# function that Vantorel.exe's link-time optimised code may call.
#
# The MinGW linker of binutils 2.40 places only the archive members it loaded before the
# link-time compilation; a member first wanted by the code that compilation made (strlen's
# thunk from msvcrt, the stack probe from libgcc) is left without an output section and the
# linker dies with signal 11. Asking for those functions up front loads their members in time.
# The Win32 functions need nothing: our code calls them through their import pointers.
#
#   cmake -DOBJDUMP=<objdump> -DNM=<nm> -DARCHIVE=<our library> -DSUPPORT="<libmsvcrt.a;...>"
#         -DOUT=<response file> -P lto_library_calls.cmake
#
# The library's objects carry ordinary code beside the intermediate one; what that code calls
# is what the optimised code may call. objdump reads the objects' own symbol tables (nm would
# read the intermediate code's, which leaves out the functions the compiler knows as built-in).

cmake_minimum_required(VERSION 3.25)

foreach(required OBJDUMP NM ARCHIVE SUPPORT OUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "lto_library_calls.cmake: ${required} is not set")
  endif()
endforeach()

# What our code asks for: its external symbols in no section.
execute_process(COMMAND ${OBJDUMP} -t ${ARCHIVE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "lto_library_calls.cmake: ${OBJDUMP} failed on ${ARCHIVE}: ${errors}")
endif()
string(REGEX MATCHALL "\\(sec +0\\)[^\n]*\\(scl +2\\)[^\n]* [A-Za-z_][A-Za-z0-9_]*(\n|$)" lines "${listing}")
set(wanted)
foreach(line IN LISTS lines)
  if(line MATCHES " ([A-Za-z_][A-Za-z0-9_]*)\n?$")
    list(APPEND wanted ${CMAKE_MATCH_1})
  endif()
endforeach()
# Calls the compiler makes on its own (block copies and fills, and the probe of a stack frame
# larger than a page) appear in no symbol table before the code is made.
list(APPEND wanted memcpy memmove memset memcmp ___chkstk_ms)
list(REMOVE_DUPLICATES wanted)

# What the support libraries define as code.
set(defined)
foreach(library IN LISTS SUPPORT)
  execute_process(COMMAND ${NM} --defined-only --format=posix ${library}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "lto_library_calls.cmake: ${NM} failed on ${library}: ${errors}")
  endif()
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]* T" found "${listing}")
  foreach(entry IN LISTS found)
    string(REGEX REPLACE "^\n?([A-Za-z0-9_]+) T$" "\\1" name "${entry}")
    list(APPEND defined ${name})
  endforeach()
endforeach()

set(text "")
foreach(name IN LISTS wanted)
  if(name IN_LIST defined)
    string(APPEND text "-u ${name}\n")
  endif()
endforeach()
file(WRITE ${OUT} "${text}")
