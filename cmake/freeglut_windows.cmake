# freeglut for the Windows build: Debian's own freeglut source package at the version cmake/source-packages.txt pins,
# fetched through an apt configuration of the build tree's own and checked (cmake/debian_source.cmake), and built
# there once, as a static library, with the same toolchain as the program. Provides GLUT::GLUT.
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
set(freeglut_dir ${PROJECT_BINARY_DIR}/freeglut)
set(freeglut_prefix ${freeglut_dir}/install)
set(freeglut_library ${freeglut_prefix}/lib/libfreeglut_static.a)
# The version the library was built from: another pin builds it again.
set(freeglut_built_from ${freeglut_prefix}/built-from)

function(orrery_run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "freeglut for Windows: ${what} failed:\n${output}")
    endif()
endfunction()

orrery_debian_source(freeglut ${freeglut_dir}/source TARBALL freeglut_tarball VERSION freeglut_version)
set(built_from "")
if(EXISTS ${freeglut_built_from})
    file(READ ${freeglut_built_from} built_from)
endif()
if(NOT EXISTS ${freeglut_library} OR NOT built_from STREQUAL freeglut_version)
    # Debian's one patch sets the Linux library's soname, which a static Windows library has not.
    message(STATUS "freeglut for Windows: building ${freeglut_tarball} (once)")
    file(REMOVE_RECURSE ${freeglut_dir}/src ${freeglut_dir}/build)
    file(ARCHIVE_EXTRACT INPUT ${freeglut_tarball} DESTINATION ${freeglut_dir}/src)
    file(GLOB freeglut_source LIST_DIRECTORIES true ${freeglut_dir}/src/freeglut-*)
    orrery_run_step("configuring" ${CMAKE_COMMAND} -S ${freeglut_source} -B ${freeglut_dir}/build
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX=${freeglut_prefix} -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON
        -DFREEGLUT_BUILD_DEMOS=OFF
        # Its objects name its files as its source tree does, wherever the build tree is.
        "-DCMAKE_C_FLAGS=-ffile-prefix-map=${freeglut_dir}/build/=freeglut-build/ -ffile-prefix-map=${freeglut_source}/=")
    orrery_run_step("building" ${CMAKE_COMMAND} --build ${freeglut_dir}/build --parallel)
    orrery_run_step("installing" ${CMAKE_COMMAND} --install ${freeglut_dir}/build)
    file(WRITE ${freeglut_built_from} ${freeglut_version})
endif()

# Its version and its source tree, for the notices.
file(GLOB FREEGLUT_SOURCE_DIR LIST_DIRECTORIES true ${freeglut_dir}/src/freeglut-*)
set(FREEGLUT_VERSION "${freeglut_version}, Debian's source package")

add_library(GLUT::GLUT STATIC IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
    IMPORTED_LOCATION ${freeglut_library}
    INTERFACE_INCLUDE_DIRECTORIES ${freeglut_prefix}/include
    INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
    INTERFACE_LINK_LIBRARIES "OpenGL::GL;OpenGL::GLU;winmm;gdi32")
