# Windows x86 (32-bit) with mingw-w64. 32-bit Wine cannot run on the build machines, so this
# build is only checked statically (the exports and imports of its DLLs); its test programs
# are built but not registered with CTest.
#   cmake -S . -B build/windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows-x86.cmake
set(KESTREL_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
