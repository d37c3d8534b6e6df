#include "filter/byte_input.hpp"

#include <cstdlib>

void exit_with_format_error(int expected, int actual)
{
    // End of input (-1) prints as its 32-bit two's complement, FFFFFFFF.
    std::fprintf(stderr, "Input file format error, expected: %02X, actual: %02X\n",
                 static_cast<unsigned>(expected), static_cast<unsigned>(actual));
    std::exit(exit_format_error);
}

[[gnu::noinline]] long long read_bytes(std::FILE* in, unsigned char* to, long long count)
{
    return static_cast<long long>(std::fread(to, 1, static_cast<std::size_t>(count), in));
}
