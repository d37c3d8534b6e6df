#include "filter/file_streams.hpp"

#include "filter/binary_streams.hpp"
#include "filter/message_text.hpp"
#include "filter/stream_calls.hpp"
#include "filter/stream_files.hpp"

namespace {

// Reports a failed stream: by its file name when it has one, otherwise as
// the standard stream it is.
void report(char const* file_name, std::string_view file_message, std::string_view standard_message)
{
    if (file_name)
        write_message({file_message, file_name, "\n"});
    else
        write_message({standard_message});
}

// Ends the reading: closes a named input and reports whether a read failed
// (end of input is no failure).
bool input_finished(std::FILE* in, char const* name)
{
    bool const read_ok = !stream_ferror(in);
    if (name)
        std::fclose(in);
    if (!read_ok)
        report(name, "Cannot read input file: ", "Cannot read standard input\n");
    return read_ok;
}

// Ends the writing: flushes the output, tests the stream for any failed
// write, closes a named output and reports whether all of it got out.
// Standard output is flushed and tested but never closed.
bool output_finished(std::FILE* out, char const* name)
{
    bool written = std::fflush(out) == 0 && !stream_ferror(out);
    if (name && std::fclose(out) != 0)
        written = false;
    if (!written)
        report(name, "Cannot write output file: ", "Cannot write standard output\n");
    return written;
}

} // namespace

int open_streams(int argc, char* argv[], std::string_view usage, FileStreams& streams)
{
    use_binary_standard_streams();
    if (argc < 1 || argc > 3) {
        stream_puts(usage, stdout);
        return exit_usage;
    }

    streams = {stdin, stdout, argc > 1 ? argv[1] : nullptr, argc > 2 ? argv[2] : nullptr};
    // Both files are opened in binary mode, so that a C library with text
    // mode neither ends the input at a 0x1A nor writes newlines as CR LF.
    if (streams.input_name && !(streams.in = std::fopen(streams.input_name, "rb"))) {
        write_message({"Cannot open input file: ", streams.input_name, "\n"});
        return exit_cannot_open_input;
    }
    // Opening the output truncates it: an output that is the input would
    // lose the tape before a byte of it is read.
    if (streams.output_name && name_the_same_regular_file(streams.output_name, streams.input_name)) {
        write_message({"Output file is the input file: ", streams.output_name, "\n"});
        return exit_cannot_open_output;
    }
    if (streams.output_name && !(streams.out = std::fopen(streams.output_name, "wb"))) {
        write_message({"Cannot open output file: ", streams.output_name, "\n"});
        return exit_cannot_open_output;
    }
    return 0;
}

int finish_streams(FileStreams const& streams)
{
    bool const read_ok = input_finished(streams.in, streams.input_name);
    bool const written = output_finished(streams.out, streams.output_name);
    if (!read_ok)
        return exit_cannot_read;
    if (!written)
        return exit_cannot_write;
    return 0;
}

int finish_streams(FileStreams const& streams, int conversion_status)
{
    if (int const stream_status = finish_streams(streams))
        return stream_status;
    return conversion_status;
}
