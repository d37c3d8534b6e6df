#include "convert/program_listing.hpp"

#include "convert/tape_header.hpp"

namespace {

constexpr int data_flag = 0xFF;
// The flag and the checksum, which the data block length counts too.
constexpr int data_block_framing = 2;
// The line number (two bytes) and the line length (two bytes).
constexpr int line_header_length = 4;
constexpr int line_number_width = 5;
constexpr int end_of_line = 0x0D;
// Marks the hidden five-byte form that follows a number's typed digits.
constexpr int number_marker = 0x0E;
constexpr int number_form_length = 5;
constexpr int first_plain_character = 0x20;
constexpr int last_plain_character = 0x7D;

void write_text(std::string_view text, std::FILE* out)
{
    for (char const c : text)
        stream_putc(c, out);
}

// Writes `number` right-aligned in five columns, as "%5d" would. Line
// numbers range from -1 (a low byte lost at end of input) to 65535, so the
// field never overflows.
void write_line_number(int number, std::FILE* out)
{
    std::array<char, line_number_width> field{' ', ' ', ' ', ' ', ' '};
    unsigned magnitude = number < 0 ? 0U - static_cast<unsigned>(number)
                                    : static_cast<unsigned>(number);
    auto digit = field.end();
    do {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        *--digit = '-';
    write_text({field.data(), field.size()}, out);
}

// Starts a program line: reads the rest of its number and its length, and
// writes the number field.
template <class Input>
void start_line(int number_high_byte, Input* in, std::FILE* out)
{
    int const number_low_byte = read_byte(in);
    write_line_number(number_high_byte * 256 + number_low_byte, out);
    skip_bytes(in, 2); // the line length, which the end-of-line byte makes redundant
}

// Converts one byte of line text other than its end; returns how many body
// bytes it accounted for. The tests run in the order of how common the
// bytes are in a program.
template <class Input>
int convert_text_byte(int byte, Input* in, std::FILE* out)
{
    if (byte >= first_plain_character && byte <= last_plain_character) {
        stream_putc(byte, out);
    } else if (byte >= first_keyword_code) {
        write_text(keyword_tokens[byte - first_keyword_code], out);
    } else if (byte == number_marker) {
        skip_bytes(in, number_form_length);
        return 1 + number_form_length;
    } else {
        write_escaped_byte(byte, out); // control codes, 0x7E to 0xA4
    }
    return 1;
}

} // namespace

void write_escaped_byte(int byte, std::FILE* out)
{
    constexpr std::string_view hex_digits = "0123456789abcdef";
    stream_putc('`', out);
    stream_putc(hex_digits[byte >> 4], out);
    stream_putc(hex_digits[byte & 0xF], out);
    stream_putc(';', out);
}

template <class Input>
bool list_program(Input* in, std::FILE* out)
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
            return in_line;
        if (position >= body_length)
            return in_line; // the checksum, or a byte past it: dropped
        if (!in_line) {
            start_line(byte, in, out);
            position += line_header_length;
            in_line = true;
        } else if (byte == end_of_line) {
            stream_putc('\n', out);
            ++position;
            in_line = false;
        } else {
            position += convert_text_byte(byte, in, out);
        }
    }
}

template bool list_program(HeldBytes*, std::FILE*);

void convert_tape(std::FILE* in, std::FILE* out)
{
    list_program(in, out);
}
