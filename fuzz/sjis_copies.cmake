# Clang writes narrow literals only as UTF-8 and has no -fexec-charset=CP932. A clang build
# therefore compiles copies of our sources in which sjis_escape.py has written the non-ASCII
# characters of every narrow literal as octal escapes of their Shift-JIS bytes; the sources
# themselves stay readable UTF-8 and the bytes equal those GCC and MSVC produce.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VANTOREL_SJIS_DIR ${CMAKE_BINARY_DIR}/sjis)
# Every top-level folder of the project that can hold sources: not the hidden ones, not the
# build folders, not the one this build is in.
file(GLOB vantorel_sjis_children RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
set(vantorel_sjis_folders)
foreach(child IN LISTS vantorel_sjis_children)
  string(FIND "${CMAKE_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/${child}/" holds_build)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${child} AND NOT child MATCHES "^(\\.|build)" AND NOT holds_build EQUAL 0)
    list(APPEND vantorel_sjis_folders ${child})
  endif()
endforeach()

# The copies are made while configuring; an edited or added source configures again.
set(vantorel_sjis_patterns)
foreach(folder IN LISTS vantorel_sjis_folders)
  list(APPEND vantorel_sjis_patterns ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE vantorel_sjis_inputs CONFIGURE_DEPENDS ${vantorel_sjis_patterns})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${vantorel_sjis_inputs} ${PROJECT_SOURCE_DIR}/fuzz/sjis_escape.py)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/fuzz/sjis_escape.py
          ${PROJECT_SOURCE_DIR} ${VANTOREL_SJIS_DIR} ${vantorel_sjis_folders}
  RESULT_VARIABLE vantorel_sjis_result)
if(NOT vantorel_sjis_result EQUAL 0)
  message(FATAL_ERROR "Could not write the Shift-JIS copies of the sources")
endif()

# Points target at the copies of its sources and of the headers they include.
function(vantorel_sjis_copies target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(copies)
  foreach(source IN LISTS sources)
    get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${absolute})
    if(source MATCHES "^\\$<" OR relative MATCHES "^\\.\\./" OR NOT EXISTS ${VANTOREL_SJIS_DIR}/${relative})
      list(APPEND copies ${source})
    else()
      list(APPEND copies ${VANTOREL_SJIS_DIR}/${relative})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${copies})
  target_include_directories(${target} BEFORE PRIVATE ${VANTOREL_SJIS_DIR})
endfunction()
