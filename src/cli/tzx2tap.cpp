// tzx2tap: turns a ZX Spectrum TZX tape image into the TAP image of its
// data blocks.
//
//   tzx2tap [<input.tzx> [<output.tap>]]
//
// Reads the TZX image from the named file or standard input and writes the
// TAP image to the named file or standard output. Every argument is a file
// name, even one that starts with a hyphen. A terminal is no place for a
// TAP image: tzx2tap writes nothing to one, standard output or named, and
// says which. A ZIP archive or a gzip file is named for what it is.

#include <cstdio>

#include "filter/file_streams.hpp"
#include "filter/message_text.hpp"
#include "filter/stream_calls.hpp"
#include "tzx/tzx_to_tap.hpp"

int main(int argc, char* argv[])
{
    FileStreams streams;
    if (int const status = open_streams(argc, argv, "Use: tzx2tap [<input.tzx> [<output.tap>]]\n", streams))
        return status;
    // As gzip does: binary bytes on a screen help nobody, and can upset it.
    if (output_is_terminal(streams)) {
        if (streams.output_name)
            write_message({"Not writing a TAP image to the terminal named as the output: ", streams.output_name, "\n"});
        else
            stream_puts("Not writing a TAP image to a terminal: name an output file, or send it to a file or a pipe\n",
                       stderr);
        return exit_cannot_open_output;
    }
    return finish_streams(streams, convert_tzx(streams.in, streams.out));
}
