// lystrel: lists the BASIC program saved in a ZX Spectrum tape image.
//
//   lystrel [<input.tap> [<output.bas>]]
//
// Reads the tape from the named file or standard input and writes the
// listing to the named file or standard output. Every argument is a file
// name, even one that starts with a hyphen.

#include "convert/program_listing.hpp"
#include "filter/file_streams.hpp"

int main(int argc, char* argv[])
{
    FileStreams streams;
    if (int const status = open_streams(argc, argv, "Use: lystrel [<input.tap> [<output.bas]]\n", streams))
        return status;
    convert_tape(streams.in, streams.out);
    return finish_streams(streams);
}
