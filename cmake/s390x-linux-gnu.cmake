# Cross-builds lystrel and tzx2tap for Linux on s390x, a big-endian 64-bit
# machine, with Debian's cross compiler (package g++-s390x-linux-gnu); built
# programs run under qemu's user-mode emulator (package qemu-user-static):
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake -DLYSTREL_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(lystrel_cross_triplet s390x-linux-gnu)
set(lystrel_cross_qemu qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
