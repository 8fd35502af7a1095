# 64-bit Windows with Debian's MinGW-w64 cross compiler (package g++-mingw-w64-x86-64). Its
# programs, tests included, run under Debian's 64-bit Wine (package wine64) through a
# wrapper that keeps a private Wine prefix in the build tree.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TOLVANE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
set(TOLVANE_WINE_EMULATOR ON)
