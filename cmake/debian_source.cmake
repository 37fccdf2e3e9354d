# Debian source packages for the build, pinned: orrery_debian_source fetches a package's source with
# cmake/fetch-debian-source and checks its upstream tarball against the table cmake/source-packages.txt before
# anything uses it. Every build that takes a Debian source package goes through it, and fails one way: one line that
# names the package and what is wrong.

set(orrery_debian_source_table ${CMAKE_CURRENT_LIST_DIR}/source-packages.txt)
set(orrery_debian_source_fetcher ${CMAKE_CURRENT_LIST_DIR}/fetch-debian-source)

# Stops the configure with one line about the package, the rest of the arguments joined. (The leading space keeps
# CMake from wrapping the line.)
function(orrery_debian_source_fails package)
    string(CONCAT text ${ARGN})
    message(FATAL_ERROR " Debian source package ${package}: ${text}")
endfunction()

# orrery_debian_source(PACKAGE DIR TARBALL <var> VERSION <var> [TABLE <file>])
# Makes sure DIR holds the upstream tarball of PACKAGE at the version the table pins, fetching the package into DIR
# when the tarball is not there yet, and checks the tarball's SHA-256 against the table's. Sets the TARBALL variable
# to the tarball's path and the VERSION variable to the pinned version. TABLE: another table than the project's.
function(orrery_debian_source package dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "TARBALL;VERSION;TABLE" "")
    if(NOT arg_TABLE)
        set(arg_TABLE ${orrery_debian_source_table})
    endif()
    get_filename_component(table_name ${arg_TABLE} NAME)

    # The pin: "PACKAGE VERSION SHA256", # to the end of a line a comment.
    set(version "")
    file(STRINGS ${arg_TABLE} lines)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*" "" line "${line}")
        string(REGEX REPLACE "[ \t]+" ";" words "${line}")
        list(REMOVE_ITEM words "")
        list(LENGTH words count)
        if(count GREATER 0)
            list(GET words 0 name)
            if(name STREQUAL package)
                list(GET words 1 version)
                list(GET words 2 expected)
                string(LENGTH "${expected}" digits)
                if(NOT count EQUAL 3 OR NOT expected MATCHES "^[0-9a-f]+$" OR NOT digits EQUAL 64)
                    orrery_debian_source_fails(${package} "${table_name} has no version and SHA-256 for it: ${line}")
                endif()
                break()
            endif()
        endif()
    endforeach()
    if(NOT version)
        orrery_debian_source_fails(${package} "not pinned in ${table_name}, which must name every package fetched")
    endif()

    # The upstream tarball is named by the version without its epoch and Debian revision.
    string(REGEX REPLACE "^[0-9]+:" "" upstream "${version}")
    string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
    file(GLOB tarball ${dir}/${package}_${upstream}.orig.tar.*)
    if(NOT tarball)
        message(STATUS "Fetching Debian's ${package} ${version} source package")
        execute_process(COMMAND bash ${orrery_debian_source_fetcher} ${package}=${version} ${dir}
            RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        file(GLOB tarball ${dir}/${package}_${upstream}.orig.tar.*)
        # Only the upstream tarball is used, and its digest decides: apt failing on the rest of the package (a
        # mirror without Debian's packaging diff) does not stop the build.
        if(NOT tarball)
            string(STRIP "${output}" output)
            string(REGEX REPLACE ".*\n" "" last_line "${output}")
            orrery_debian_source_fails(${package} "fetching ${version} brought no ${package}_${upstream}.orig.tar.*: "
                                                  "${last_line}")
        endif()
    endif()
    list(GET tarball 0 tarball)
    get_filename_component(tarball_name ${tarball} NAME)
    file(SHA256 ${tarball} found)
    if(NOT found STREQUAL expected)
        orrery_debian_source_fails(${package} "${tarball_name} has SHA-256 ${found}, expected ${expected} "
                                              "(${table_name} pins ${version})")
    endif()
    set(${arg_TARBALL} ${tarball} PARENT_SCOPE)
    set(${arg_VERSION} ${version} PARENT_SCOPE)
endfunction()
