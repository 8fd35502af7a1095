# 32-bit Windows, the release target, with Debian's MinGW-w64 cross compiler
# (package g++-mingw-w64-i686). Its programs, tests included, run under Debian's 32-bit Wine
# (package wine32:i386), itself run by qemu's user-mode emulator (package qemu-user), through
# a wrapper that keeps a private Wine prefix in the build tree.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TOLVANE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
set(TOLVANE_WINE_EMULATOR ON)
# Every double computed with SSE2, as in the 64-bit and Linux builds: the x87 unit keeps
# intermediate results in 80 bits and rounds them only when they leave a register, so a power
# could differ in its last bit from the same power computed elsewhere, or from itself.
# Every CPU that runs a supported 32-bit Windows has SSE2.
set(TOLVANE_TARGET_COMPILE_OPTIONS -msse2 -mfpmath=sse)
