# Builds everything the way Debian hardens the programs it ships:
#
#   -D_FORTIFY_SOURCE=2        checked versions of the C library's string and
#                              printf functions (in optimised builds only,
#                              where the C library can apply them)
#   -fstack-protector-strong   a guard value in every function with a local
#                              array
#   -Wl,-z,relro -Wl,-z,now    relocations resolved at start-up, and their
#                              tables made read-only
#   PIE                        a position-independent executable, loaded at
#                              a random address
#
# These belong to GCC and Clang building ELF executables (GNU/Linux and its
# kin). The executable format is the one CMake found in the compiler's own
# test binary when it identified the compiler, so a toolchain that makes
# anything else (Windows executables from mingw-w64, WebAssembly from
# Emscripten) gets none of it; and each flag is used only where the
# toolchain accepts it. -DLYSTREL_HARDENING=OFF builds without any.

option(LYSTREL_HARDENING "Build with Debian's hardening flags (GCC or Clang making ELF executables)" ON)

if(NOT LYSTREL_HARDENING
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$"
   OR NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX OUTPUT_VARIABLE pie_output)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

check_cxx_compiler_flag(-fstack-protector-strong LYSTREL_HAVE_STACK_PROTECTOR_STRONG)
if(LYSTREL_HAVE_STACK_PROTECTOR_STRONG)
  add_compile_options(-fstack-protector-strong)
endif()

set(CMAKE_REQUIRED_LINK_OPTIONS "LINKER:-z,relro" "LINKER:-z,now")
check_cxx_source_compiles("int main() { return 0; }" LYSTREL_HAVE_RELRO_NOW)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(LYSTREL_HAVE_RELRO_NOW)
  add_link_options("LINKER:-z,relro" "LINKER:-z,now")
endif()

# Not where the flags already choose a level (as a distribution's build
# flags may), nor under the sanitizers, whose own checks of these functions
# the checked versions would bypass.
if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_RELEASE} ${CMAKE_CXX_FLAGS_RELWITHDEBINFO} ${CMAKE_CXX_FLAGS_MINSIZEREL}"
       MATCHES "_FORTIFY_SOURCE"
   AND NOT LYSTREL_SANITIZE AND NOT LYSTREL_FUZZ)
  add_compile_definitions(
    "$<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>:_FORTIFY_SOURCE=2>")
endif()
