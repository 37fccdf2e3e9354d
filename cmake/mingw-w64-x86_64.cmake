# Cross-builds for 64-bit Windows on Linux, with Debian's mingw-w64 (g++-mingw-w64-x86-64-win32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORRERY_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORRERY_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ORRERY_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${ORRERY_MINGW_TRIPLET}-windres)

# Headers and libraries come from the Windows sysroot and the build tree, never from the Linux system.
set(CMAKE_FIND_ROOT_PATH /usr/${ORRERY_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
