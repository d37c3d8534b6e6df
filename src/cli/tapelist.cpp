// tapelist: lists every BASIC program saved in a ZX Spectrum tape image, a
// TAP or a TZX file.
//
//   tapelist [<input> [<output.bas>]]
//
// Reads the tape from the named file or standard input and writes the
// listings to the named file or standard output. Every argument is a file
// name, even one that starts with a hyphen.

#include "filter/file_streams.hpp"
#include "tapelist/every_program.hpp"

int main(int argc, char* argv[])
{
    FileStreams streams;
    if (int const status = open_streams(argc, argv, "Use: tapelist [<input> [<output.bas>]]\n", streams))
        return status;
    return finish_streams(streams, list_every_program(streams.in, streams.out));
}
