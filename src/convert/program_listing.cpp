#include "convert/program_listing.hpp"

namespace {

using namespace program_walk;

constexpr int data_flag = 0xFF;
// The flag and the checksum, which the data block length counts too.
constexpr int data_block_framing = 2;

// Starts a program line: reads the rest of its number and its length, and
// writes the number field.
void start_line(int number_high_byte, std::FILE* in, std::FILE* out)
{
    int const number_low_byte = read_byte(in);
    write_line_number(number_high_byte * 256 + number_low_byte, out);
    skip_bytes(in, 2); // the line length, which the end-of-line byte makes redundant
}

// Converts one byte of line text other than its end; returns how many body
// bytes it accounted for. The tests run in the order of how common the
// bytes are in a program.
int convert_text_byte(int byte, std::FILE* in, std::FILE* out)
{
    if (is_plain_character(byte)) {
        write_plain_character(byte, out);
    } else if (byte >= first_keyword_code) {
        write_keyword(byte, out);
    } else if (byte == number_marker) {
        skip_bytes(in, number_form_length);
        return 1 + number_form_length;
    } else {
        write_escaped_byte(byte, out); // control codes, 0x7E to 0xA4
    }
    return 1;
}

} // namespace

void convert_tape(std::FILE* in, std::FILE* out)
{
    read_tape_header(in, out);

    int const length_low = read_byte(in);
    int const length_high = read_byte(in);
    long const body_length = length_low + 256L * length_high - data_block_framing;
    expect_byte(data_flag, in);

    // The length is tested only before each item: a line header or number
    // form that starts inside the body is read whole, even past its end.
    long position = 0;
    bool in_line = false;
    for (;;) {
        int const byte = read_byte(in);
        if (byte == EOF)
            return;
        if (position >= body_length)
            return; // the checksum, or a byte past it: dropped
        if (!in_line) {
            start_line(byte, in, out);
            position += line_header_length;
            in_line = true;
        } else if (byte == end_of_line) {
            write_line_end(out);
            ++position;
            in_line = false;
        } else {
            position += convert_text_byte(byte, in, out);
        }
    }
}
