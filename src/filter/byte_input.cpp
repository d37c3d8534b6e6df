/*
 * Reads runs of bytes, leaving a short count to the caller, and ends the process at a wrong byte.
 */
#include "filter/byte_input.hpp"

#include <cstdlib>

#include "filter/message_text.hpp"

void exit_with_format_error(int expected, int actual)
{
    // End of input (-1) prints as its 32-bit two's complement, FFFFFFFF.
    NumberText expected_text;
    // Each number needs its own buffer, as hex_text returns a view into it.
    NumberText actual_text;
    write_message({"Input file format error, expected: ", hex_text(static_cast<unsigned>(expected), expected_text),
                   ", actual: ", hex_text(static_cast<unsigned>(actual), actual_text), "\n"});
    std::exit(exit_format_error);
}

long long read_bytes(std::FILE* in, unsigned char* to, long long count)
{
    long long got = 0;
    if (stream_ferror(in))
        return got;
    // The count is tested first, so no byte beyond it is taken from the stream.
    for (int byte; got < count && (byte = stream_getc(in)) != EOF; ++got)
        to[got] = static_cast<unsigned char>(byte);
    return got;
}
