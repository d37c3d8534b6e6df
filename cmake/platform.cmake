# What the target's C library offers, where systems differ. Each answer is
# tested here, on the target's own headers and libraries (a cross build
# included), and handed to the code as a LYSTREL_HAVE_... definition or
# read by tests/CMakeLists.txt; no system is named here.
include(CheckCXXSymbolExists)

# The conversion's byte calls that skip the stream lock (glibc and the BSDs
# have all three, macOS the first two); src/filter/stream_calls.hpp falls
# back to the plain ones.
check_cxx_symbol_exists(getc_unlocked cstdio LYSTREL_HAVE_GETC_UNLOCKED)
check_cxx_symbol_exists(putc_unlocked cstdio LYSTREL_HAVE_PUTC_UNLOCKED)
check_cxx_symbol_exists(ferror_unlocked cstdio LYSTREL_HAVE_FERROR_UNLOCKED)
foreach(have IN ITEMS LYSTREL_HAVE_GETC_UNLOCKED LYSTREL_HAVE_PUTC_UNLOCKED LYSTREL_HAVE_FERROR_UNLOCKED)
  if(${have})
    target_compile_definitions(filter_streams PUBLIC ${have}=1)
  endif()
endforeach()

# A C library whose streams have a text mode has _setmode to put them in
# binary mode: src/filter/binary_streams.hpp.
check_cxx_symbol_exists(_setmode "io.h;fcntl.h" LYSTREL_HAVE_SETMODE)
if(LYSTREL_HAVE_SETMODE)
  target_compile_definitions(filter_streams PRIVATE LYSTREL_HAVE_SETMODE=1)
endif()

# What the front end asks of the files behind its streams: whether one is a
# terminal, and whether two names are one file (src/filter/stream_files.hpp,
# whose calls the programs' own code makes). Where the Win32 calls are
# there they answer, since that C library's isatty is true for any
# character device and its stat gives no inode; elsewhere isatty and stat.
check_cxx_symbol_exists(GetConsoleMode windows.h LYSTREL_HAVE_GET_CONSOLE_MODE)
check_cxx_symbol_exists(_get_osfhandle io.h LYSTREL_HAVE_GET_OSFHANDLE)
check_cxx_symbol_exists(GetFileInformationByHandle windows.h LYSTREL_HAVE_GET_FILE_INFORMATION_BY_HANDLE)
check_cxx_symbol_exists(isatty unistd.h LYSTREL_HAVE_ISATTY)
check_cxx_symbol_exists(stat sys/stat.h LYSTREL_HAVE_STAT)
if(LYSTREL_HAVE_GET_CONSOLE_MODE AND LYSTREL_HAVE_GET_OSFHANDLE)
  target_compile_definitions(filter_streams PUBLIC LYSTREL_HAVE_CONSOLE_MODE=1)
elseif(LYSTREL_HAVE_ISATTY)
  target_compile_definitions(filter_streams PUBLIC LYSTREL_HAVE_ISATTY=1)
endif()
if(LYSTREL_HAVE_GET_FILE_INFORMATION_BY_HANDLE)
  target_compile_definitions(filter_streams PUBLIC LYSTREL_HAVE_FILE_INDEX=1)
elseif(LYSTREL_HAVE_STAT)
  target_compile_definitions(filter_streams PUBLIC LYSTREL_HAVE_FILE_STATUS=1)
endif()

# For the tests: streams on memory (tests/memory_streams.hpp uses files
# where they are missing), a stream on callbacks (the failing reads of
# tests/read_failure_test.cpp) and child processes (the tool run as a
# command by tests/command_line_test.cpp); tests/CMakeLists.txt skips
# what cannot be built.
check_cxx_symbol_exists(fmemopen cstdio LYSTREL_HAVE_FMEMOPEN)
check_cxx_symbol_exists(open_memstream cstdio LYSTREL_HAVE_OPEN_MEMSTREAM)
check_cxx_symbol_exists(fopencookie cstdio LYSTREL_HAVE_FOPENCOOKIE)
check_cxx_symbol_exists(fork "unistd.h;sys/wait.h" LYSTREL_HAVE_FORK)

# The tests' runner of a conversion on memory streams, which the fuzz
# targets share.
add_library(lystrel_memory_streams INTERFACE)
target_include_directories(lystrel_memory_streams INTERFACE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lystrel_memory_streams INTERFACE lystrel_convert tzx2tap_convert tapelist_search spectrum_view)
if(LYSTREL_HAVE_FMEMOPEN AND LYSTREL_HAVE_OPEN_MEMSTREAM)
  target_compile_definitions(lystrel_memory_streams INTERFACE LYSTREL_HAVE_MEMORY_STREAMS=1)
endif()
