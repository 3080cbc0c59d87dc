# Windows x86 (32-bit) with mingw-w64. Test programs and tools run under Debian's 32-bit Wine,
# itself run by qemu-i386 where the machine does not run i386 code, through tools/wine32-run.sh.
#   cmake -S . -B build/windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows-x86.cmake
set(KESTREL_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine32-run.sh)
