# The toolkit for the web build: Emscripten's own GLUT and legacy GL emulation, with freeglut's sphere code and GLU's
# matrix functions compiled from Debian's source packages (fetched through an apt configuration of the build tree's
# own, as for Windows). Provides OpenGL::GL, OpenGL::GLU and GLUT::GLUT.

# The mends in web/mends.js are made for this version's GLUT and emulation.
set(orrery_emscripten_mended 3.1.6)
if(NOT EMSCRIPTEN_VERSION VERSION_EQUAL orrery_emscripten_mended)
    message(FATAL_ERROR " The web build's mends (web/mends.js) are made for Emscripten ${orrery_emscripten_mended}, "
                        "not ${EMSCRIPTEN_VERSION}")
endif()
enable_language(C)

set(web_sources ${CMAKE_CURRENT_BINARY_DIR}/web-sources)

# Unpacks the upstream tarball of a Debian source package into web-sources/NAME (once) and sets NAME_source_dir and
# NAME_version (the tarball's).
function(orrery_debian_source package name)
    set(dir ${web_sources}/${name})
    file(GLOB unpacked LIST_DIRECTORIES true ${dir}/src/*)
    if(NOT unpacked)
        file(GLOB tarball ${dir}/download/${name}_*.orig.tar.*)
        if(NOT tarball)
            message(STATUS "web build: fetching Debian's ${package} source package")
            execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fetch-debian-source ${package} ${dir}/download
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
            file(GLOB tarball ${dir}/download/${name}_*.orig.tar.*)
            # Only the upstream tarball is used, which apt has checked against the archive's signed index; a mirror
            # that lacks Debian's packaging diff does not stop the build.
            if(NOT tarball)
                message(FATAL_ERROR "web build: fetching ${package}'s source failed:\n${output}")
            elseif(NOT result EQUAL 0)
                message(STATUS "web build: ${package}: only the upstream tarball was fetched:\n${output}")
            endif()
        endif()
        file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${dir}/src)
        file(GLOB unpacked LIST_DIRECTORIES true ${dir}/src/*)
    endif()
    set(${name}_source_dir ${unpacked} PARENT_SCOPE)
    file(GLOB tarball ${dir}/download/${name}_*.orig.tar.*)
    string(REGEX REPLACE ".*/${name}_(.*)\\.orig\\.tar\\..*" "\\1" version "${tarball}")
    set(${name}_version "${version}, from Debian's source package" PARENT_SCOPE)
endfunction()

orrery_debian_source(freeglut freeglut)
orrery_debian_source(libglu libglu)

# freeglut's geometry, built as for an X11 host with EGL: it needs no header of the X input extension, which the
# Emscripten sysroot has not, so an empty one stands in.
file(WRITE ${web_sources}/stand-ins/X11/extensions/XInput.h "/* The geometry code uses nothing of it. */\n")
add_library(orrery_web_freeglut STATIC
    ${freeglut_source_dir}/src/fg_geometry.c
    ${freeglut_source_dir}/src/fg_gl2.c
    ${CMAKE_CURRENT_SOURCE_DIR}/web/freeglut_state.c)
target_include_directories(orrery_web_freeglut
    PUBLIC ${freeglut_source_dir}/include
    PRIVATE ${freeglut_source_dir}/src ${web_sources}/stand-ins)
target_compile_definitions(orrery_web_freeglut PRIVATE TARGET_HOST_POSIX_X11=1)
target_compile_options(orrery_web_freeglut PRIVATE -include EGL/egl.h -w)

# GLU's gluPerspective and gluLookAt, as GLU computes them.
add_library(orrery_web_glu STATIC ${libglu_source_dir}/src/libutil/project.c)
target_include_directories(orrery_web_glu PRIVATE ${libglu_source_dir}/include ${libglu_source_dir}/src/include)
target_compile_options(orrery_web_glu PRIVATE -w)

add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS "-sLEGACY_GL_EMULATION=1")
add_library(OpenGL::GLU ALIAS orrery_web_glu)
add_library(GLUT::GLUT ALIAS orrery_web_freeglut)

# GLU's licence, which its sources carry at their head, for the page's notices.
file(READ ${libglu_source_dir}/src/libutil/project.c glu_text)
string(FIND "${glu_text}" "*/" glu_notice_end)
math(EXPR glu_notice_end "${glu_notice_end} + 2")
string(SUBSTRING "${glu_text}" 0 ${glu_notice_end} glu_notice)
set(ORRERY_GLU_NOTICE ${CMAKE_CURRENT_BINARY_DIR}/glu-notice.txt)
file(WRITE ${ORRERY_GLU_NOTICE} "(src/libutil/project.c of Debian's libglu source)\n\n${glu_notice}\n")
