# Builds the program as a web page with Emscripten (Debian's emscripten), through Emscripten's own toolchain file,
# found beside the emcc on PATH.
find_program(ORRERY_EMCC emcc)
if(NOT ORRERY_EMCC)
    message(FATAL_ERROR " The web build needs a package that is missing; install it with: apt-get install emscripten")
endif()
get_filename_component(orrery_emscripten_root "${ORRERY_EMCC}" REALPATH)
get_filename_component(orrery_emscripten_root "${orrery_emscripten_root}" DIRECTORY)
include("${orrery_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
