// lystrel: lists the BASIC program saved in a ZX Spectrum tape image.
//
//   lystrel [<input.tap> [<output.bas>]]
//
// Reads the tape from the named file or standard input and writes the
// listing to the named file or standard output. Every argument is a file
// name, even one that starts with a hyphen.

#include <cstdio>

#include "cli/binary_streams.hpp"
#include "convert/program_listing.hpp"

namespace {

constexpr int exit_usage = 1;
constexpr int exit_cannot_open_input = 2;
constexpr int exit_cannot_open_output = 3;
constexpr int exit_cannot_write = 4;
constexpr int exit_cannot_read = 5;

// Reports a failed stream: by its file name when it has one, otherwise as
// the standard stream it is.
void report(char const* file_name, char const* file_message, char const* standard_message)
{
    if (file_name)
        std::fprintf(stderr, file_message, file_name);
    else
        std::fputs(standard_message, stderr);
}

// Ends the reading of the tape: closes a named input and reports whether a
// read failed (end of input is no failure).
bool input_finished(std::FILE* in, char const* name)
{
    bool const read_ok = !std::ferror(in);
    if (name)
        std::fclose(in);
    if (!read_ok)
        report(name, "Cannot read input file: %s\n", "Cannot read standard input\n");
    return read_ok;
}

// Ends the writing of the listing: flushes it, tests the stream for any
// failed write, closes a named output and reports whether all of it got
// out. Standard output is flushed and tested but never closed.
bool output_finished(std::FILE* out, char const* name)
{
    bool written = std::fflush(out) == 0 && !std::ferror(out);
    if (name && std::fclose(out) != 0)
        written = false;
    if (!written)
        report(name, "Cannot write output file: %s\n", "Cannot write standard output\n");
    return written;
}

} // namespace

int main(int argc, char* argv[])
{
    use_binary_standard_streams();
    if (argc < 1 || argc > 3) {
        std::fputs("Use: lystrel [<input.tap> [<output.bas]]\n", stdout);
        return exit_usage;
    }

    char const* const input_name = argc > 1 ? argv[1] : nullptr;
    char const* const output_name = argc > 2 ? argv[2] : nullptr;

    // Both files are opened in binary mode, so that a C library with text
    // mode neither ends the tape at a 0x1A nor writes newlines as CR LF.
    std::FILE* in = stdin;
    if (input_name && !(in = std::fopen(input_name, "rb"))) {
        std::fprintf(stderr, "Cannot open input file: %s\n", input_name);
        return exit_cannot_open_input;
    }
    std::FILE* out = stdout;
    if (output_name && !(out = std::fopen(output_name, "wb"))) {
        std::fprintf(stderr, "Cannot open output file: %s\n", output_name);
        return exit_cannot_open_output;
    }

    convert_tape(in, out);

    bool const read_ok = input_finished(in, input_name);
    bool const written = output_finished(out, output_name);
    if (!read_ok)
        return exit_cannot_read;
    if (!written)
        return exit_cannot_write;
    return 0;
}
