# Cross-builds lystrel and tzx2tap for Linux on 32-bit PowerPC, a big-endian
# machine whose long and pointers are 32 bits wide, with Debian's cross
# compiler (package g++-powerpc-linux-gnu); built programs run under qemu's
# user-mode emulator (package qemu-user-static):
#
#   cmake -S . -B build-powerpc -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake -DLYSTREL_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(lystrel_cross_triplet powerpc-linux-gnu)
set(lystrel_cross_qemu qemu-ppc-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
