#include "filter/byte_input.hpp"

#include <cstdlib>

void expect_byte(int expected, std::FILE* in)
{
    int const actual = read_byte(in);
    if (actual == expected)
        return;
    // End of input (-1) prints as its 32-bit two's complement, FFFFFFFF.
    std::fprintf(stderr, "Input file format error, expected: %02X, actual: %02X\n",
                 static_cast<unsigned>(expected), static_cast<unsigned>(actual));
    std::exit(exit_format_error);
}
