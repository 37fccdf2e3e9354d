# The web page: in a folder of its own in the build tree, page/, exactly the files a site serves: index.html with its
# style page.css and its own script page.js, index.js (the program, its WebAssembly inside), the favicon, the notices of what the page
# bundles and a README for those who put it on a site. `cpack --preset web` zips that folder; nothing else of the
# build tree is in it.

set(web_page_dir ${CMAKE_CURRENT_BINARY_DIR}/page)
set_target_properties(orrery PROPERTIES OUTPUT_NAME index SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${web_page_dir})
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
# The runtime ends when the program exits, so that the page hears of it (Module.onExit); a page in a browser, with
# no files; the WebAssembly inside index.js, so that a page opened from disk, which may fetch nothing, runs too.
# What the program does not use stays out: the larger allocator (it allocates a few buffers once), the decoding of
# text where the browser has no TextDecoder, and the runtime's eval, which a strict security policy forbids.
# Sines, cosines and tangents come from the browser's Math: the C library's own, with their argument reduction and
# its tables, were a sixth of index.js, for a few dozen calls a frame whose last bits change no pixel.
# Emscripten's mend for an old Safari's getContext names WebGLRenderingContext, which a browser without
# WebGL lacks: the page would throw where it should say that it needs WebGL.
target_link_options(orrery PRIVATE -sEXIT_RUNTIME=1 -sENVIRONMENT=web -sFILESYSTEM=0 -sSINGLE_FILE=1
    -sMALLOC=emmalloc -sTEXTDECODER=2 -sDYNAMIC_EXECUTION=0 -sJS_MATH=1 -sGL_WORKAROUND_SAFARI_GETCONTEXT_BUG=0)
# Emscripten's optimiser needs Debian's node modules (acorn), which a node that is not Debian's does not look in.
if(IS_DIRECTORY /usr/share/nodejs)
    set_target_properties(orrery PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()
file(MAKE_DIRECTORY ${web_page_dir})
# The page itself, its style and its own script as they are, and the favicon from the program's icon, each copied by
# the build whenever its source changes.
set(page_files)
foreach(source IN ITEMS ${web_dir}/index.html ${web_dir}/page.css ${web_dir}/page.js
                        ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/orrery-32.png)
    get_filename_component(name ${source} NAME)
    if(name STREQUAL orrery-32.png)
        set(name favicon.png)
    endif()
    add_custom_command(OUTPUT ${web_page_dir}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${web_page_dir}/${name}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND page_files ${web_page_dir}/${name})
endforeach()
add_custom_target(orrery_page ALL DEPENDS ${page_files})
add_dependencies(orrery orrery_page)
configure_file(${PROJECT_SOURCE_DIR}/data/web/README.txt ${web_page_dir}/README.txt @ONLY NEWLINE_STYLE CRLF)

# The page's notices, LICENSE.txt: written after every link by cmake/write-notices from wasm-ld's link map and the
# parts' table, cmake/web-bundled-parts.txt, as orrery.exe's are. This version's emcc drops every linker flag that
# starts with -M (it means the flag -M alone), so the map's flag reaches wasm-ld in a response file of its own, which
# emcc passes on unread when it is not the first of a -Wl's words. emcc writes its JavaScript runtime and libraries,
# with the program's EM_JS functions, into index.js, where no linker sees them: they come in as a part of their own.
set(web_notices ${web_page_dir}/LICENSE.txt)
set(web_link_map ${CMAKE_CURRENT_BINARY_DIR}/orrery.map)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/link-map.rsp CONTENT "--Map=${web_link_map}\n")
target_link_options(orrery PRIVATE -Wl,--no-print-gc-sections,@${CMAKE_CURRENT_BINARY_DIR}/link-map.rsp)
# Emscripten's licences: Debian's copyright file, where Debian puts it beside the tree it installs
# (/usr/share/emscripten and /usr/share/doc/emscripten), or else the licence files of the tree itself, as Emscripten's
# own releases carry them; write-notices takes whichever is there. Its version is the one emcc gives (its toolchain
# file asks it), or else its tree's.
get_filename_component(emscripten_copyright ${EMSCRIPTEN_ROOT_PATH}/../doc/emscripten/copyright ABSOLUTE)
set(emscripten_version ${EMSCRIPTEN_VERSION})
if(NOT emscripten_version)
    file(STRINGS ${EMSCRIPTEN_ROOT_PATH}/emscripten-version.txt emscripten_version LIMIT_COUNT 1)
    string(REPLACE "\"" "" emscripten_version "${emscripten_version}")
endif()
set(emscripten_system ${EMSCRIPTEN_ROOT_PATH}/system)
file(STRINGS ${emscripten_system}/lib/libc/musl/VERSION musl_version LIMIT_COUNT 1)
# The linker emcc runs, as Emscripten's configuration names it (Debian's adds LLVM's version to the name), for its
# version in the notices.
execute_process(COMMAND em-config LLVM_ROOT OUTPUT_VARIABLE llvm_root OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND em-config LLVM_ADD_VERSION OUTPUT_VARIABLE llvm_version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(llvm_version AND NOT llvm_version STREQUAL "None")
    set(wasm_ld_name wasm-ld-${llvm_version})
else()
    set(wasm_ld_name wasm-ld)
endif()
find_program(ORRERY_WASM_LD ${wasm_ld_name} HINTS ${llvm_root} REQUIRED)
execute_process(COMMAND ${ORRERY_WASM_LD} --version OUTPUT_VARIABLE lld_version)
string(REGEX MATCH "[0-9][0-9.]*" lld_version "${lld_version}")
# A change of the table or of the writer links again, so that the notices follow it.
set_property(TARGET orrery APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/web-bundled-parts.txt ${CMAKE_CURRENT_LIST_DIR}/write-notices)
add_custom_command(TARGET orrery POST_BUILD
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/write-notices
            --also "index.js(Emscripten's runtime and JavaScript libraries)"
            ${CMAKE_CURRENT_LIST_DIR}/web-bundled-parts.txt ${web_link_map}
            ${PROJECT_SOURCE_DIR}/LICENSE "the page" ${web_notices}
            PROJECT_VERSION=${PROJECT_VERSION}
            EMSCRIPTEN_VERSION=${emscripten_version} EMSCRIPTEN_COPYRIGHT=${emscripten_copyright}
            EMSCRIPTEN_ROOT=${EMSCRIPTEN_ROOT_PATH} EMSCRIPTEN_SYSTEM=${emscripten_system} MUSL_VERSION=${musl_version}
            LLD_VERSION=${lld_version}
    BYPRODUCTS ${web_notices} ${web_link_map}
    COMMENT "Writing the page's notices from its link map"
    VERBATIM)

# As a part of another project, the page leaves the parent's installing and packaging alone.
if(PROJECT_IS_TOP_LEVEL)
    install(DIRECTORY ${web_page_dir}/ DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME orrery)
    set(CPACK_PACKAGE_VENDOR "The orrery developers")
    set(CPACK_SYSTEM_NAME web)
    include(CPack)
endif()
