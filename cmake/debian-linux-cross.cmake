# What the Linux cross builds with Debian's cross compilers share; each
# toolchain file (s390x-linux-gnu.cmake, powerpc-linux-gnu.cmake) sets
# CMAKE_SYSTEM_PROCESSOR, the compilers' triplet lystrel_cross_triplet and
# qemu's user-mode emulator for the target, lystrel_cross_qemu, then
# includes this file.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${lystrel_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${lystrel_cross_triplet}-g++)

# Libraries and headers come from the cross compiler's own tree only;
# programs (the build's tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${lystrel_cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs the built programs (test discovery, tests) on the build machine,
# with the target's C library from the cross compiler's tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${lystrel_cross_qemu} -L /usr/${lystrel_cross_triplet})
