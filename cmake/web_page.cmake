# The web page: index.html, index.js and index.wasm in the build folder, with the favicon and the licences of what
# it bundles; `cpack --preset web` zips them.

set_target_properties(orrery PROPERTIES OUTPUT_NAME index SUFFIX .html)
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
# The runtime ends when the program exits, so that the page hears of it; this version's HTML minifier crashes.
target_link_options(orrery PRIVATE -sEXIT_RUNTIME=1 -sMINIFY_HTML=0
    "SHELL:--js-library ${web_dir}/mends.js" "SHELL:--shell-file ${web_dir}/shell.html")
set_property(TARGET orrery APPEND PROPERTY LINK_DEPENDS ${web_dir}/mends.js ${web_dir}/shell.html)
# Emscripten's optimiser needs Debian's node modules (acorn), which a node that is not Debian's does not look in.
if(IS_DIRECTORY /usr/share/nodejs)
    set_target_properties(orrery PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()
file(COPY_FILE ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/orrery-32.png ${CMAKE_CURRENT_BINARY_DIR}/favicon.png ONLY_IF_DIFFERENT)

install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/index.html ${CMAKE_CURRENT_BINARY_DIR}/index.js ${CMAKE_CURRENT_BINARY_DIR}/index.wasm
    ${CMAKE_CURRENT_BINARY_DIR}/favicon.png README.md LICENSE
    DESTINATION .)
install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/licences DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME orrery)
set(CPACK_PACKAGE_VENDOR "The orrery developers")
set(CPACK_SYSTEM_NAME web)
include(CPack)
