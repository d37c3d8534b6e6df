// The conversion run: the tape header, then the stored BASIC program of the
// data block written as a text listing.
//
// The walk through the program is one template, so that the same walk
// reads a stream or a block held in memory (tapelist), and writes the text
// listing or another drawing of the same lines (the web page's view of them
// as the Spectrum shows them). An Output type has the five writes of the
// text listing's below, found by overloading.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

#include "convert/tape_header.hpp"
#include "filter/byte_input.hpp"

// Code of the first keyword; every byte from here to 0xFF is a keyword.
constexpr int first_keyword_code = 0xA5;

// The keywords of the ZX Spectrum character set, indexed by code - 0xA5.
// Each carries the blank that stands on either side of a keyword in the
// listing, so that writing one is a single copy.
constexpr std::array<std::string_view, 0x100 - first_keyword_code> keyword_tokens = {
    " RND ", " INKEY$ ", " PI ", " FN ", " POINT ", " SCREEN$ ", " ATTR ", " AT ", " TAB ", " VAL$ ", " CODE ",
    " VAL ", " LEN ", " SIN ", " COS ", " TAN ", " ASN ", " ACS ", " ATN ",
    " LN ", " EXP ", " INT ", " SQR ", " SGN ", " ABS ", " PEEK ", " IN ",
    " USR ", " STR$ ", " CHR$ ", " NOT ", " BIN ", " OR ", " AND ", " <= ",
    " >= ", " <> ", " LINE ", " THEN ", " TO ", " STEP ", " DEF FN ", " CAT ",
    " FORMAT ", " MOVE ", " ERASE ", " OPEN # ", " CLOSE # ", " MERGE ", " VERIFY ", " BEEP ",
    " CIRCLE ", " INK ", " PAPER ", " FLASH ", " BRIGHT ", " INVERSE ", " OVER ", " OUT ",
    " LPRINT ", " LLIST ", " STOP ", " READ ", " DATA ", " RESTORE ", " NEW ", " BORDER ",
    " CONTINUE ", " DIM ", " REM ", " FOR ", " GO TO ", " GO SUB ", " INPUT ", " LOAD ",
    " LIST ", " LET ", " PAUSE ", " NEXT ", " POKE ", " PRINT ", " PLOT ", " RUN ",
    " SAVE ", " RANDOMIZE ", " IF ", " CLS ", " DRAW ", " CLEAR ", " RETURN ", " COPY ",
};

// Reads the tape image from `in` and writes the preamble and the program
// listing to `out`. Returns when the data block is used up or the input
// ends; a malformed tape ends the process with exit_format_error instead.
void convert_tape(std::FILE* in, std::FILE* out);

// --- The writes of the text listing.

// Defined here, so that the walk's runs can take them in line.

inline void write_text(std::string_view text, std::FILE* out)
{
    for (char const c : text)
        stream_putc(c, out);
}

// Writes the byte value `byte` (below 0x100) as its escape: a backtick, two
// lowercase hexadecimal digits and a semicolon.
inline void write_escaped_byte(int byte, std::FILE* out)
{
    constexpr std::string_view hex_digits = "0123456789abcdef";
    stream_putc('`', out);
    stream_putc(hex_digits[byte >> 4], out);
    stream_putc(hex_digits[byte & 0xF], out);
    stream_putc(';', out);
}

// Writes `number` right-aligned in five columns, as "%5d" would. Line
// numbers range from -1 (a low byte lost at end of input) to 65535, so the
// field never overflows.
inline void write_line_number(int number, std::FILE* out)
{
    constexpr int line_number_width = 5;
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

// Writes a character of the line text from 0x20 to 0x7D.
inline void write_plain_character(int byte, std::FILE* out)
{
    stream_putc(byte, out);
}

// Writes a keyword, from code 0xA5 on, with a blank on either side.
inline void write_keyword(int code, std::FILE* out)
{
    write_text(keyword_tokens[code - first_keyword_code], out);
}

// Ends a line of the listing.
inline void write_line_end(std::FILE* out)
{
    stream_putc('\n', out);
}

// --- The walk.

namespace program_walk {

constexpr int data_flag = 0xFF;
// The flag and the checksum, which the data block length counts too.
constexpr int data_block_framing = 2;
// The line number (two bytes) and the line length (two bytes).
constexpr int line_header_length = 4;
constexpr int end_of_line = 0x0D;
// Marks the hidden five-byte form that follows a number's typed digits.
constexpr int number_marker = 0x0E;
constexpr int number_form_length = 5;
constexpr int first_plain_character = 0x20;
constexpr int last_plain_character = 0x7D;

// Starts a program line: reads the rest of its number and its length, and
// writes the number field.
template <class Input, class Output>
void start_line(int number_high_byte, Input* in, Output* out)
{
    int const number_low_byte = read_byte(in);
    write_line_number(number_high_byte * 256 + number_low_byte, out);
    skip_bytes(in, 2); // the line length, which the end-of-line byte makes redundant
}

// Converts one byte of line text other than its end; returns how many body
// bytes it accounted for. The tests run in the order of how common the
// bytes are in a program.
template <class Input, class Output>
int convert_text_byte(int byte, Input* in, Output* out)
{
    if (byte >= first_plain_character && byte <= last_plain_character) {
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

} // namespace program_walk

// The conversion run on the header block and data block of a program that
// start `in`, a std::FILE or HeldBytes, written to `out`, a std::FILE for
// the text listing. Returns whether the listing ends inside a program
// line, without the line end.
template <class Input, class Output>
bool list_program(Input* in, Output* out)
{
    using namespace program_walk;
    TapeName const name = read_header_block(in);
    // A header that could not be read names no tape: nothing is written.
    if (read_failed(in))
        return false;
    write_preamble(name, out);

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
            write_line_end(out);
            ++position;
            in_line = false;
        } else {
            position += convert_text_byte(byte, in, out);
        }
    }
}

// The text listing's runs are made once, where its writes are.
extern template bool list_program(std::FILE*, std::FILE*);
extern template bool list_program(HeldBytes*, std::FILE*);
