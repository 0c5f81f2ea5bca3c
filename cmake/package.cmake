# The release zip for Windows users (cmake --build BUILD --target package): the program, a
# harmless starter script, its HTML guides (Japanese and English), the checker with its guide,
# the example scripts, a read-me and the licence, in one folder. Only the Windows build has a
# program to ship.
if(NOT WIN32 OR NOT TARGET Vantorel)
  return()
endif()

# The guide: docs/guide.ja.md as one self-contained page beside the program, where the help
# command finds it (the program path with "html").
find_program(VANTOREL_PANDOC pandoc)
if(NOT VANTOREL_PANDOC)
  message(WARNING "pandoc not found: Vantorel.html and the release zip are not built")
  return()
endif()

execute_process(COMMAND ${VANTOREL_PANDOC} --version OUTPUT_VARIABLE pandoc_banner
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "[0-9]+(\\.[0-9]+)+" pandoc_version "${pandoc_banner}")
# --embed-resources came with pandoc 2.19; older ones (Debian 12 has 2.17) say --self-contained.
if(pandoc_version VERSION_GREATER_EQUAL 2.19)
  set(pandoc_embed --standalone --embed-resources)
else()
  set(pandoc_embed --standalone --self-contained)
endif()

file(GLOB guide_images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/images/*.png)
set(guide_pages)
# vantorel_html_page(MARKDOWN HTML TITLE): one page of docs/ as self-contained HTML with CR LF
# line ends. A line break between two Japanese characters joins them, as a Japanese reader
# expects, instead of showing as a space.
function(vantorel_html_page markdown html title)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${html}
    COMMAND ${VANTOREL_PANDOC} ${pandoc_embed} --toc --from markdown+east_asian_line_breaks --to html5
            --metadata pagetitle=${title} --resource-path ${PROJECT_SOURCE_DIR}/docs
            --output ${CMAKE_BINARY_DIR}/${html}.lf ${PROJECT_SOURCE_DIR}/docs/${markdown}
    COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_BINARY_DIR}/${html}.lf -DTO=${CMAKE_BINARY_DIR}/${html}
            -P ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${markdown} ${guide_images} ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/docs
    COMMENT "Turning docs/${markdown} into ${html}"
    VERBATIM)
  set(guide_pages ${guide_pages} ${CMAKE_BINARY_DIR}/${html} PARENT_SCOPE)
endfunction()
vantorel_html_page(guide.ja.md Vantorel.html Vantorel)
vantorel_html_page(guide.en.md Vantorel.en.html Vantorel)
vantorel_html_page(vtlcheck-user.md vtlcheck.html vtlcheck)

# The licence as the other text files of the zip: CR LF line ends.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/LICENSE -DTO=${CMAKE_BINARY_DIR}/LICENSE.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
  VERBATIM)
add_custom_target(guide ALL DEPENDS ${guide_pages} ${CMAKE_BINARY_DIR}/LICENSE.txt)

# The build folder holds the program as the zip does: Vantorel.exe, Vantorel.html and the
# examples beside them, so the end-to-end tests run what a user unzips.
file(GLOB example_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.VTL)
set(example_copies)
foreach(example IN LISTS example_scripts)
  get_filename_component(name ${example} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/examples/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${example} ${CMAKE_BINARY_DIR}/examples/${name}
                     DEPENDS ${example} VERBATIM)
  list(APPEND example_copies ${CMAKE_BINARY_DIR}/examples/${name})
endforeach()
add_custom_target(examples ALL DEPENDS ${example_copies})

# Everything in the zip belongs to one install component, so that install rules of other
# targets (tests, tools) never reach it.
set(release_component vantorel_release)
install(TARGETS Vantorel vtlcheck RUNTIME DESTINATION . COMPONENT ${release_component})
install(FILES ${guide_pages} DESTINATION . COMPONENT ${release_component})
# Read when the program is started with nothing: comments only, so it launches and closes nothing.
install(FILES ${PROJECT_SOURCE_DIR}/docs/Vantorel.VTL DESTINATION . COMPONENT ${release_component})
install(FILES ${example_scripts} DESTINATION examples COMPONENT ${release_component})
install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.txt DESTINATION . RENAME README.txt
        COMPONENT ${release_component})
install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION . COMPONENT ${release_component})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Vantorel)
set(CPACK_PACKAGE_VENDOR "Vantorel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Vantorel-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Starts the programs of a launch script and counts the time")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Only the release component, installed into the zip's one folder.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Vantorel;${release_component};/")
# The package target checks the zip it made (CPack passes the zip as CPACK_PACKAGE_FILES); the
# check reads the programs' import tables with the cross toolchain's objdump.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/check_package.cmake)
set(CPACK_VANTOREL_OBJDUMP ${CMAKE_OBJDUMP})
include(CPack)
