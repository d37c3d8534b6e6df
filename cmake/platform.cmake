# What the target's C library offers, where systems differ. Each answer is
# tested here, on the target's own headers and libraries (a cross build
# included), and handed to the code as a LYSTREL_HAVE_... definition; no
# system is named anywhere.
include(CheckCXXSymbolExists)

# The conversion's byte calls that skip the stream lock (glibc, the BSDs,
# macOS for the first two); src/convert/stream_calls.hpp falls back to the
# plain ones.
check_cxx_symbol_exists(getc_unlocked cstdio LYSTREL_HAVE_GETC_UNLOCKED)
check_cxx_symbol_exists(putc_unlocked cstdio LYSTREL_HAVE_PUTC_UNLOCKED)
check_cxx_symbol_exists(ferror_unlocked cstdio LYSTREL_HAVE_FERROR_UNLOCKED)
foreach(have IN ITEMS LYSTREL_HAVE_GETC_UNLOCKED LYSTREL_HAVE_PUTC_UNLOCKED LYSTREL_HAVE_FERROR_UNLOCKED)
  if(${have})
    target_compile_definitions(lystrel_convert PUBLIC ${have}=1)
  endif()
endforeach()

# A C library whose streams have a text mode has _setmode to put them in
# binary mode: src/cli/binary_streams.hpp.
check_cxx_symbol_exists(_setmode "io.h;fcntl.h" LYSTREL_HAVE_SETMODE)
if(LYSTREL_HAVE_SETMODE)
  target_compile_definitions(lystrel PRIVATE LYSTREL_HAVE_SETMODE=1)
endif()
