// Reading a tape image: the byte conventions shared by the whole
// conversion, the format test, and the header block with the preamble it
// produces.
#pragma once

#include <cstdio>

#include "convert/stream_calls.hpp"

// Exit status of a run whose tape image is not of the expected form.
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

// Reads the whole header block of a BASIC program, tests its leading bytes
// and writes the five-line preamble naming the tape to `out`.
void read_tape_header(std::FILE* in, std::FILE* out);
