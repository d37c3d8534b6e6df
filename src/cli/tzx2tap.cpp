// tzx2tap: turns a ZX Spectrum TZX tape image into the TAP image of its
// data blocks.
//
//   tzx2tap [<input.tzx> [<output.tap>]]
//
// Reads the TZX image from the named file or standard input and writes the
// TAP image to the named file or standard output. Every argument is a file
// name, even one that starts with a hyphen.

#include "filter/file_streams.hpp"
#include "tzx/tzx_to_tap.hpp"

int main(int argc, char* argv[])
{
    FileStreams streams;
    if (int const status = open_streams(argc, argv, "Use: tzx2tap [<input.tzx> [<output.tap>]]\n", streams))
        return status;
    return finish_streams(streams, convert_tzx(streams.in, streams.out));
}
