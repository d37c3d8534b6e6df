// tapeview: tapelist's listings drawn as the Spectrum draws them, for the
// web page (see src/view/spectrum_view.hpp for what it writes).
//
//   tapeview [<input> [<output>]]
//
// The same arguments, messages and statuses as tapelist.

#include "filter/file_streams.hpp"
#include "view/spectrum_view.hpp"

int main(int argc, char* argv[])
{
    FileStreams streams;
    if (int const status = open_streams(argc, argv, "Use: tapeview [<input> [<output>]]\n", streams))
        return status;
    return finish_streams(streams, draw_every_program(streams.in, streams.out));
}
