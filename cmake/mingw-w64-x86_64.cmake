# Cross build for 64-bit Windows with Debian's mingw-w64 compilers
# (packages g++-mingw-w64-x86-64, and wine to run the tests):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The programs are linked statically, so that lystrel.exe needs no DLL
# beyond those of Windows itself (KERNEL32.dll and msvcrt.dll). ctest runs
# the tests' programs under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compilers of the POSIX thread model: GoogleTest needs std::mutex,
# which the win32 thread model of Debian 12's mingw-w64 gcc lacks.
set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Libraries and headers come from the target's tree only; programs run
# during the build are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into each program instead of coming
# from DLLs that a Windows machine does not have.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Without WINEDEBUG=-all wine adds its own notes to the programs' standard
# error, which the tests compare.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
