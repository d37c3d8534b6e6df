// lystrel: lists the BASIC program saved in a ZX Spectrum tape image.
//
//   lystrel [<input.tap> [<output.bas>]]
//
// Reads the tape from the named file or standard input and writes the
// listing to the named file or standard output. Every argument is a file
// name, even one that starts with a hyphen.

#include <cstdio>

#include "convert/program_listing.hpp"

namespace {

constexpr int exit_usage = 1;
constexpr int exit_cannot_open_input = 2;
constexpr int exit_cannot_open_output = 3;

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 1 || argc > 3) {
        std::fputs("Use: lystrel [<input.tap> [<output.bas]]\n", stdout);
        return exit_usage;
    }

    char const* const input_name = argc > 1 ? argv[1] : nullptr;
    char const* const output_name = argc > 2 ? argv[2] : nullptr;

    std::FILE* in = stdin;
    if (input_name && !(in = std::fopen(input_name, "r"))) {
        std::fprintf(stderr, "Cannot open input file: %s\n", input_name);
        return exit_cannot_open_input;
    }
    std::FILE* out = stdout;
    if (output_name && !(out = std::fopen(output_name, "w"))) {
        std::fprintf(stderr, "Cannot open output file: %s\n", output_name);
        return exit_cannot_open_output;
    }

    convert_tape(in, out);

    if (input_name)
        std::fclose(in);
    if (output_name)
        std::fclose(out);
    return 0;
}
