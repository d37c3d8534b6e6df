// The conversion run: the tape header, then the stored BASIC program of the
// data block written as a text listing.
//
// The writes of the text listing are here too, for tapelist's listings as
// well: its walk is a template, so that it writes the text listing or
// another drawing of the same lines (the web page's view of them as the
// Spectrum shows them). An Output type has the writes of the text
// listing's below, found by overloading.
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

// The escape of the byte value `byte` (below 0x100): a backtick, two
// lowercase hexadecimal digits and a semicolon.
using EscapeText = std::array<char, 4>;
constexpr EscapeText escape_of(int byte)
{
    constexpr std::string_view hex_digits = "0123456789abcdef";
    return {'`', hex_digits[byte >> 4], hex_digits[byte & 0xF], ';'};
}

inline void write_escaped_byte(int byte, std::FILE* out)
{
    EscapeText const escape = escape_of(byte);
    write_text({escape.data(), escape.size()}, out);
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

// A line of comment, such as the preamble's: its text, as it is, then its
// end. (Only tapelist's listings have comment lines after the preamble.)
inline void write_comment_text(std::string_view text, std::FILE* out)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

inline void write_comment_end(std::FILE* out)
{
    stream_putc('\n', out);
}

// --- The bytes of a stored program.

namespace program_walk {

// The line number (two bytes) and the line length (two bytes).
constexpr int line_header_length = 4;
constexpr int end_of_line = 0x0D;
// Marks the hidden five-byte form that follows a number's typed digits.
constexpr int number_marker = 0x0E;
constexpr int number_form_length = 5;
constexpr int first_plain_character = 0x20;
constexpr int last_plain_character = 0x7D;

constexpr bool is_plain_character(int byte)
{
    return byte >= first_plain_character && byte <= last_plain_character;
}

} // namespace program_walk
