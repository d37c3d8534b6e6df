// The front end that both programs share: choosing the input and output
// from the command line, opening them, and finishing them once the
// conversion has ended.
//
//   program                    standard input to standard output
//   program input              the named file to standard output
//   program input output       the named file to the named file (created,
//                              or truncated)
//
// Every argument is a file name, even one that starts with a hyphen.
#pragma once

#include <cstdio>
#include <string_view>

#include "filter/stream_files.hpp"

constexpr int exit_usage = 1;
constexpr int exit_cannot_open_input = 2;
constexpr int exit_cannot_open_output = 3;
constexpr int exit_cannot_write = 4;
constexpr int exit_cannot_read = 5;

// The two streams of a run, each with the file name it was opened from, or
// a null name for a standard stream (which the run never closes).
struct FileStreams {
    std::FILE* in;
    std::FILE* out;
    char const* input_name;
    char const* output_name;
};

// Opens the streams the arguments name, the input first, so that a missing
// input never creates or truncates the output, and an output that names the
// input's own regular file (by any path or link) is refused before it is
// opened. Returns 0, or after writing `usage` to standard output or an open
// failure to standard error, the status to end with.
int open_streams(int argc, char* argv[], std::string_view usage, FileStreams& streams);

// Whether the output is a terminal, for a program whose output is no text.
// (Defined here, so that only such a program binds the calls it makes.)
inline bool output_is_terminal(FileStreams const& streams)
{
    return is_terminal(streams.out);
}

// Finishes the run: tests the input for a failed read, flushes the output
// and tests it for a failed write, closes what was opened by name, and
// reports each failure in one line, input first. Returns exit_cannot_read,
// exit_cannot_write or 0.
int finish_streams(FileStreams const& streams);

// Finishes the run of a conversion that ended with `conversion_status`:
// a failed read or write outweighs what the conversion found.
int finish_streams(FileStreams const& streams, int conversion_status);
