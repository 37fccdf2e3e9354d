# The notice file of orrery.exe, LICENSE.txt: written after every link from the link map, which names each object
# that went in, by cmake/write-notices and the parts' table, cmake/bundled-parts.txt. Sets ORRERY_NOTICES.
set(ORRERY_NOTICES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
set(link_map ${CMAKE_CURRENT_BINARY_DIR}/orrery.map)
target_link_options(orrery PRIVATE LINKER:-Map=${link_map})

# The versions of the toolchain's runtime, as the machine's packages give them.
execute_process(COMMAND dpkg-query -W -f=\${Version} mingw-w64-x86-64-dev
    OUTPUT_VARIABLE mingw_version RESULT_VARIABLE result ERROR_QUIET)
execute_process(COMMAND dpkg-query -W -f=\${Version} gcc-mingw-w64-x86-64-win32
    OUTPUT_VARIABLE gcc_version ERROR_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR " The Windows build's notices need the mingw-w64 runtime's copyright file; "
                        "install it with: apt-get install mingw-w64-x86-64-dev")
endif()
set(mingw_copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright)

add_custom_command(TARGET orrery POST_BUILD
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/write-notices ${CMAKE_CURRENT_LIST_DIR}/bundled-parts.txt ${link_map}
            ${PROJECT_SOURCE_DIR}/LICENSE orrery.exe ${ORRERY_NOTICES}
            PROJECT_VERSION=${PROJECT_VERSION}
            FREEGLUT_VERSION=${FREEGLUT_VERSION} FREEGLUT_SOURCE_DIR=${FREEGLUT_SOURCE_DIR}
            MINGW_VERSION=${mingw_version} MINGW_COPYRIGHT=${mingw_copyright}
            GCC_VERSION=${gcc_version}
    BYPRODUCTS ${ORRERY_NOTICES}
    COMMENT "Writing orrery.exe's notices from its link map"
    VERBATIM)
