# Builds that give the same bytes from the same commit, wherever the clone is and whenever it is built: no build
# path and no time in any object, and SOURCE_DATE_EPOCH (the caller's, or else the commit's time) for cpack, which
# dates the packaged files with it. Included before any target: sets ORRERY_SOURCE_DATE_EPOCH, and provides
# orrery_reproducible, which the project's targets link.

# Paths as the repository names them: the build tree's first, as it may lie inside the source tree. The compiler
# reads no time unless the code asks for it (__DATE__, __TIME__, __TIMESTAMP__), which -Werror=date-time refuses.
add_library(orrery_reproducible INTERFACE)
if(NOT MSVC)
    target_compile_options(orrery_reproducible INTERFACE
        -ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/
        -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
        -Werror=date-time)
endif()
if(MINGW)
    # The PE header's time, and with it its checksum, would follow the moment of linking.
    target_link_options(orrery_reproducible INTERFACE LINKER:--no-insert-timestamp)
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ORRERY_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE ORRERY_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # A new commit configures again, so that the time follows it.
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --path-format=absolute
                                --git-path logs/HEAD
            OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(head_log AND EXISTS ${head_log})
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
        endif()
    endif()
endif()
if(NOT ORRERY_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(STATUS "Reproducible build: no SOURCE_DATE_EPOCH and no git commit to take it from; "
                   "archives will carry the files' own dates")
    set(ORRERY_SOURCE_DATE_EPOCH "")
    return()
endif()
message(STATUS "Reproducible build: SOURCE_DATE_EPOCH=${ORRERY_SOURCE_DATE_EPOCH}")

# CMake's own environment reaches what it runs while configuring (freeglut's build for Windows), and cpack gets the
# time through its project configuration file, which it reads before it packs.
set(ENV{SOURCE_DATE_EPOCH} ${ORRERY_SOURCE_DATE_EPOCH})
set(ORRERY_CPACK_OPTIONS ${CMAKE_CURRENT_BINARY_DIR}/cpack-options.cmake)
file(WRITE ${ORRERY_CPACK_OPTIONS} "# Written by cmake/reproducible.cmake: the date every packaged file carries.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${ORRERY_SOURCE_DATE_EPOCH})
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${ORRERY_CPACK_OPTIONS})

