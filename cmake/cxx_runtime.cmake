# Links the programs (lystrel_programs) without the C++ runtime library,
# which they do not use, whatever the compiler driver hands the linker by
# default. Two options do it, and each is used where a test link shows that
# the toolchain takes it:
#
#   -nostdlib++          the compiler driver leaves the C++ runtime library
#                        (libstdc++, libc++) out of the link: Clang (Apple's
#                        and Emscripten's too) and GCC from 13
#   LINKER:--as-needed   the linker records only the shared libraries that a
#                        program calls into: GNU ld, gold, lld for ELF, and
#                        mingw-w64's ld; the Mach-O linkers (Apple's and
#                        lld's) and Emscripten's refuse it
#
# GCC 12 takes only the second, Apple's Clang only the first. Where the
# linker keeps every library it is handed, the maths and compiler support
# libraries that the driver adds for C++ (libm, libgcc_s) stay in the
# programs, unused; tests/CMakeLists.txt allows them there and nowhere else.
# A build with the sanitizers keeps the C++ runtime library: their own
# runtimes need it.
include(CheckCXXSourceCompiles)

if(NOT LYSTREL_SANITIZE AND NOT LYSTREL_FUZZ)
  set(CMAKE_REQUIRED_LINK_OPTIONS -nostdlib++)
  check_cxx_source_compiles("int main() { return 0; }" LYSTREL_HAVE_NOSTDLIBXX)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(LYSTREL_HAVE_NOSTDLIBXX)
    set_property(TARGET ${lystrel_programs} APPEND PROPERTY LINK_OPTIONS -nostdlib++)
  endif()
endif()

set(CMAKE_REQUIRED_LINK_OPTIONS LINKER:--as-needed)
check_cxx_source_compiles("int main() { return 0; }" LYSTREL_HAVE_AS_NEEDED)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(LYSTREL_HAVE_AS_NEEDED)
  set_property(TARGET ${lystrel_programs} APPEND PROPERTY LINK_OPTIONS LINKER:--as-needed)
endif()
