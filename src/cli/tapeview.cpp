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
    int const drawing_status = draw_every_program(streams.in, streams.out);
    if (int const stream_status = finish_streams(streams))
        return stream_status;
    return drawing_status;
}
