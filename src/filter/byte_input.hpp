// Reading a tape image one byte at a time, as both programs do: the byte
// conventions and the format test that stops a run at a byte the format
// does not allow.
#pragma once

#include <cstdio>

#include "filter/stream_calls.hpp"

// Exit status of a run whose input is not of the expected form.
constexpr int exit_format_error = 13;

// Reads one input byte: 0 to 255, or EOF (-1) at end of input. A failed read
// counts as end of input, and once the input has failed every further read
// yields EOF too, so a stream that recovers after an error is never read
// past the gap.
inline int read_byte(std::FILE* in)
{
    return stream_ferror(in) ? EOF : stream_getc(in);
}

// Reads and discards `count` bytes, end of input included.
inline void skip_bytes(std::FILE* in, int count)
{
    for (; count > 0; --count)
        read_byte(in);
}

// Reads one byte; returns if it equals `expected` (0 to 255). Otherwise
// reports the mismatch on standard error and ends the process with
// exit_format_error.
void expect_byte(int expected, std::FILE* in);
