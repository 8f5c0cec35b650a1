# Cross-compiling the 32-bit Windows program (the shipped RIREZODO.EXE, which
# runs on 32-bit and 64-bit Windows alike) and its tests with MinGW-w64.
set(RZ_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
