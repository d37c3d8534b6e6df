// Reading a tape image one byte at a time, as every program does: the byte
// conventions and the format test that stops a run at a byte the format
// does not allow. The input is a stream, or a block of the tape already
// held in memory (tapelist reads each block whole before it lists it).
#pragma once

#include <cstdio>
#include <string_view>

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

// Reads up to `count` bytes into `to`; returns how many the input held.
// No read follows a failed one. Byte by byte through the stream's buffer,
// not with fread: where the build checks buffer sizes (_FORTIFY_SOURCE),
// fread would be either its checking twin, a symbol and a version of the C
// library more for every run to bind at start-up, or the one unchecked
// call of a program that the package's hardening check finds.
long long read_bytes(std::FILE* in, unsigned char* to, long long count);

// Bytes held in memory, read front to back as a stream is; `end` is the
// end of input.
struct HeldBytes {
    unsigned char const* next;
    unsigned char const* end;
};

// How many bytes are held.
inline long held_size(HeldBytes held)
{
    return held.end - held.next;
}

// A two-byte field of held bytes, low byte first, as the Spectrum stores
// its numbers and the images their lengths.
inline long two_byte_value(unsigned char const* field)
{
    return field[0] | field[1] << 8;
}

inline int read_byte(HeldBytes* in)
{
    return in->next == in->end ? EOF : *in->next++;
}

// Whether the held bytes begin with `bytes`. (Compared one by one: a
// comparison of the whole would call memcmp, one more symbol for every run
// to bind at start-up.)
inline bool starts_with(HeldBytes held, std::string_view bytes)
{
    if (held_size(held) < static_cast<long>(bytes.size()))
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (held.next[i] != static_cast<unsigned char>(bytes[i]))
            return false;
    }
    return true;
}

// Whether a read of the input failed: then its EOF is no end of input, and
// the end of the run reports the failure. Bytes in memory never fail.
inline bool read_failed(std::FILE* in)
{
    return stream_ferror(in);
}

inline bool read_failed(HeldBytes*)
{
    return false;
}

// Reads and discards `count` bytes, end of input included.
template <class Input>
void skip_bytes(Input* in, int count)
{
    for (; count > 0; --count)
        read_byte(in);
}

// Reports a byte that is not what the format demands on standard error
// and ends the process with exit_format_error.
[[noreturn]] void exit_with_format_error(int expected, int actual);

// Reads one byte; returns if it equals `expected` (0 to 255), or if the
// read failed, which is no fault of the tape: every read after it yields
// EOF, and the end of the run reports it. Otherwise reports the mismatch
// and ends the process.
template <class Input>
void expect_byte(int expected, Input* in)
{
    int const actual = read_byte(in);
    if (actual != expected && !read_failed(in))
        exit_with_format_error(expected, actual);
}
