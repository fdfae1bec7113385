# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# friends). Programs built here run under Wine, so the engine's tests run on this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MOSSWICK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MOSSWICK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOSSWICK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MOSSWICK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MOSSWICK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the thread library linked in: a program needs no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Every program the build or CTest starts runs through Wine, in the prefix named by WINEPREFIX
# or else in one of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
