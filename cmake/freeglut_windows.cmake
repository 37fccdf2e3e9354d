# freeglut for the Windows build: Debian's own freeglut source package, fetched through an apt configuration of the
# build tree's own and built there once, as a static library, with the same toolchain as the program. Provides
# GLUT::GLUT.
set(freeglut_dir ${PROJECT_BINARY_DIR}/freeglut)
set(freeglut_prefix ${freeglut_dir}/install)
set(freeglut_library ${freeglut_prefix}/lib/libfreeglut_static.a)

function(orrery_run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "freeglut for Windows: ${what} failed:\n${output}")
    endif()
endfunction()

if(NOT EXISTS ${freeglut_library})
    file(GLOB freeglut_tarball ${freeglut_dir}/source/freeglut_*.orig.tar.*)
    if(NOT freeglut_tarball)
        message(STATUS "freeglut for Windows: fetching Debian's source package")
        orrery_run_step("fetching the source" bash ${CMAKE_CURRENT_LIST_DIR}/fetch-debian-source freeglut
                        ${freeglut_dir}/source)
        file(GLOB freeglut_tarball ${freeglut_dir}/source/freeglut_*.orig.tar.*)
    endif()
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
endif()

# Its version and its source tree, for the notices.
file(GLOB FREEGLUT_SOURCE_DIR LIST_DIRECTORIES true ${freeglut_dir}/src/freeglut-*)
file(GLOB freeglut_dsc ${freeglut_dir}/source/freeglut_*.dsc)
string(REGEX REPLACE ".*/freeglut_(.*)\\.dsc$" "\\1" FREEGLUT_VERSION "${freeglut_dsc}")
set(FREEGLUT_VERSION "${FREEGLUT_VERSION}, Debian's source package")

add_library(GLUT::GLUT STATIC IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
    IMPORTED_LOCATION ${freeglut_library}
    INTERFACE_INCLUDE_DIRECTORIES ${freeglut_prefix}/include
    INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
    INTERFACE_LINK_LIBRARIES "OpenGL::GL;OpenGL::GLU;winmm;gdi32")
