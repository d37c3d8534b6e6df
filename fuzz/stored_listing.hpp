// What tapelist must write for one program of a tape, worked out here on
// its own terms, apart from tapelist's walk, so that the fuzz target can
// hold one against the other. Clear rather than fast: plain strings, each
// rule of the listing in one place.
//
// The program is the first bytes of the data block's body, as many as the
// header's program length says; its lines are walked by their stored
// lengths. The bytes after it, up to the header's data length, are the
// saved area: listed as variables where they read whole as variables, up
// to the 0x80 that ends them, and then how many bytes follow it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "convert/program_listing.hpp"
#include "convert/tape_header.hpp"
#include "stored/spectrum_number.hpp"
#include "stored/stored_program.hpp"

namespace stored_listing {

// The fields of a program header block, counted from its flag.
constexpr std::size_t name_at = 2;
constexpr std::size_t data_length_at = 12;
constexpr std::size_t autostart_at = 14;
constexpr std::size_t program_length_at = 16;
constexpr long first_autostart_of_none = 32768;

constexpr int line_end = 0x0D;
constexpr int number_marker = 0x0E;
constexpr std::size_t number_form_size = 5;
constexpr std::size_t line_header_size = 4;
constexpr int first_protection_high_byte = 0x40;

constexpr int end_of_variables = 0x80;

inline int byte_at(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

inline long low_byte_first(std::string_view bytes, std::size_t at)
{
    return byte_at(bytes, at) | byte_at(bytes, at + 1) << 8;
}

inline std::string comment_line(std::string_view text)
{
    return std::string(text) + "\n";
}

// --- The preamble.

inline std::string shown_name(std::string_view header)
{
    auto const* const name = reinterpret_cast<unsigned char const*>(header.data()) + name_at;
    HeldBytes name_bytes{name, name + 10};
    return read_tape_name(&name_bytes).data();
}

inline std::string preamble(std::string_view header)
{
    std::string text;
    for (std::string_view const line : stored_heading)
        text += comment_line(line);
    text += comment_line("; generated from a tape file named: \"" + shown_name(header) + "\"");
    long const autostart = low_byte_first(header, autostart_at);
    if (autostart < first_autostart_of_none)
        text += comment_line("; autostart: line " + std::to_string(autostart));
    return text + comment_line(";");
}

// --- The characters of lystrel's listing.

inline std::string escape_text(int byte)
{
    EscapeText const escape = escape_of(byte);
    return {escape.data(), escape.size()};
}

inline std::string character_text(int byte)
{
    if (program_walk::is_plain_character(byte))
        return std::string(1, static_cast<char>(byte));
    if (byte >= first_keyword_code)
        return std::string(keyword_tokens[byte - first_keyword_code]);
    return escape_text(byte);
}

// --- The program's lines.

inline std::string line_number_text(long number)
{
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 5 ? 5 - digits.size() : 0, ' ') + digits;
}

// A line's text: a 0x0D as its last byte ends it, and a number form is
// hidden where all five of its bytes come before the last byte.
inline std::string line_text(std::string_view text)
{
    std::size_t const size = text.size();
    std::size_t const shown = size > 0 && byte_at(text, size - 1) == line_end ? size - 1 : size;
    std::string shown_text;
    for (std::size_t i = 0; i < shown; ++i) {
        int const byte = byte_at(text, i);
        bool const form_before_last = i + number_form_size < size - 1;
        if (byte == number_marker && form_before_last)
            i += number_form_size;
        else
            shown_text += character_text(byte);
    }
    return shown_text;
}

// The text of a line whose length runs past the program: as LIST shows
// it, up to its first 0x0D, a number marker passing over itself and five
// bytes; or all of `rest` where it holds no such 0x0D.
inline std::string_view text_listed_past_end(std::string_view rest)
{
    std::size_t i = 0;
    while (i < rest.size()) {
        if (byte_at(rest, i) == line_end)
            return rest.substr(0, i + 1);
        i += byte_at(rest, i) == number_marker ? 1 + number_form_size : 1;
    }
    return rest;
}

// Whether the lines' stored lengths lead from the program's start exactly
// to its end.
inline bool lengths_fill(std::string_view program)
{
    std::size_t at = 0;
    while (program.size() - at >= line_header_size) {
        std::size_t const next = at + line_header_size + static_cast<std::size_t>(low_byte_first(program, at + 2));
        if (next > program.size())
            return false;
        at = next;
    }
    return at == program.size();
}

// Where the walk of the program's lines ended, and the lines it listed.
struct Lines {
    std::string text;
    std::size_t end;
    bool any;
};

inline Lines program_lines(std::string_view program)
{
    bool const every_line = lengths_fill(program);
    Lines lines{"", 0, false};
    while (program.size() - lines.end >= line_header_size) {
        std::size_t const at = lines.end;
        if (!every_line && byte_at(program, at) >= first_protection_high_byte)
            break;
        std::size_t const text_at = at + line_header_size;
        std::size_t const length = static_cast<std::size_t>(low_byte_first(program, at + 2));
        std::string_view const rest = program.substr(text_at);
        std::string_view const text = length > rest.size() ? text_listed_past_end(rest) : rest.substr(0, length);
        long const number = byte_at(program, at) << 8 | byte_at(program, at + 1);
        lines.text += line_number_text(number) + line_text(text) + "\n";
        lines.any = true;
        lines.end = text_at + text.size();
        if (length > rest.size())
            break;
    }
    return lines;
}

inline std::string bytes_left_line(std::size_t count, bool after_a_line)
{
    return comment_line("; " + std::to_string(count) + (count == 1 ? " byte follows " : " bytes follow ") +
                        (after_a_line ? "the last line" : "the header"));
}

// --- The saved variables.

// A number's text: a form whose first byte is 0 is a small integer only
// with a sign byte of 0x00 or 0xFF and a fifth byte of 0, and is no number
// otherwise, written as its five bytes in hex; any other form's text is
// the exact decimal that spectrum_number's own tests pin.
inline std::string number_text(std::string_view area, std::size_t at)
{
    int const sign = byte_at(area, at + 1);
    if (byte_at(area, at) == 0 && ((sign != 0x00 && sign != 0xFF) || byte_at(area, at + 4) != 0)) {
        std::string text;
        for (std::size_t i = 0; i < number_form_size; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(byte_at(area, at + i)));
            text += (i == 0 ? "[" : " ") + std::string(hex);
        }
        return text + "]";
    }
    NumberText text;
    return std::string(format_spectrum_number(reinterpret_cast<unsigned char const*>(area.data()) + at, text));
}

// A string's text: the line text's characters, no number forms, no line
// end, a quote doubled.
inline std::string string_text(std::string_view text)
{
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size(); ++i)
        shown += byte_at(text, i) == '"' ? "\"\"" : character_text(byte_at(text, i));
    return shown + "\"";
}

inline bool is_letter_or_digit(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// An array's length field, dimensions and elements of `element_size`
// bytes, after its first byte at `at`, where they fit the area exactly
// as the length field counts them; sets the dimensions' text, the
// product of all but the last and the last, and where its elements start.
struct Array {
    std::string dimensions;
    std::size_t runs;
    std::size_t run;
    std::size_t elements_at;
    std::size_t end;
};

inline bool read_array(std::string_view area, std::size_t at, std::size_t element_size, Array& array)
{
    if (area.size() - at < 4)
        return false;
    std::size_t const length = static_cast<std::size_t>(low_byte_first(area, at + 1));
    std::size_t const count = static_cast<std::size_t>(byte_at(area, at + 3));
    std::size_t const end = at + 3 + length;
    if (end > area.size() || count == 0 || 1 + 2 * count > length)
        return false;
    std::size_t elements = 1;
    array.dimensions = "(";
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t const size = static_cast<std::size_t>(low_byte_first(area, at + 4 + 2 * i));
        if (size == 0 || elements * size * element_size > length)
            return false;
        elements *= size;
        array.dimensions += (i == 0 ? "" : ",") + std::to_string(size);
        array.run = size;
    }
    array.dimensions += ")";
    array.runs = elements / array.run;
    array.elements_at = at + 4 + 2 * count;
    array.end = end;
    return 1 + 2 * count + elements * element_size == length;
}

// Reads the variable at `at` of the area: adds its line to `lines` and
// returns where it ends; 0 where it does not read whole as a variable.
inline std::size_t read_variable(std::string_view area, std::size_t at, std::string& lines)
{
    int const first = byte_at(area, at);
    int const letter = first & 0x1F;
    if (letter < 1 || letter > 26)
        return 0;
    std::string const name(1, static_cast<char>('a' - 1 + letter));
    std::size_t const left = area.size() - at;
    switch (first >> 5) {
    case 3: // a number of one letter
        if (left < 1 + number_form_size)
            return 0;
        lines += ";  " + name + " = " + number_text(area, at + 1) + "\n";
        return at + 1 + number_form_size;
    case 5: { // a number of a longer name, its last character with bit 7 set
        std::string long_name = name;
        std::size_t i = at + 1;
        for (;; ++i) {
            if (i == area.size() || !is_letter_or_digit(byte_at(area, i) & 0x7F))
                return 0;
            long_name += static_cast<char>(byte_at(area, i) & 0x7F);
            if (byte_at(area, i) & 0x80)
                break;
        }
        if (area.size() - (i + 1) < number_form_size)
            return 0;
        lines += ";  " + long_name + " = " + number_text(area, i + 1) + "\n";
        return i + 1 + number_form_size;
    }
    case 2: { // a string
        if (left < 3)
            return 0;
        std::size_t const length = static_cast<std::size_t>(low_byte_first(area, at + 1));
        if (left - 3 < length)
            return 0;
        lines += ";  " + name + "$ = " + string_text(area.substr(at + 3, length)) + "\n";
        return at + 3 + length;
    }
    case 7: { // a FOR loop's variable: value, limit, step, line, statement
        std::size_t const size = 1 + 3 * number_form_size + 3;
        if (left < size)
            return 0;
        lines += ";  " + name + " = " + number_text(area, at + 1) + ", looping TO " +
                 number_text(area, at + 1 + number_form_size) + " STEP " +
                 number_text(area, at + 1 + 2 * number_form_size) + " from line " +
                 std::to_string(low_byte_first(area, at + 1 + 3 * number_form_size)) + ", statement " +
                 std::to_string(byte_at(area, at + 3 + 3 * number_form_size)) + "\n";
        return at + size;
    }
    case 4: { // an array of numbers
        Array array;
        if (!read_array(area, at, number_form_size, array))
            return 0;
        std::string values;
        for (std::size_t e = array.elements_at; e < array.end; e += number_form_size)
            values += (values.empty() ? "" : ", ") + number_text(area, e);
        lines += ";  " + name + array.dimensions + " = " + values + "\n";
        return array.end;
    }
    case 6: { // an array of characters: a string for each run of its last dimension
        Array array;
        if (!read_array(area, at, 1, array))
            return 0;
        std::string values;
        for (std::size_t r = 0; r < array.runs; ++r)
            values += (r == 0 ? "" : ", ") + string_text(area.substr(array.elements_at + r * array.run, array.run));
        lines += ";  " + name + "$" + array.dimensions + " = " + values + "\n";
        return array.end;
    }
    default: // the kinds 000 and 001, which no variable has
        return 0;
    }
}

// The saved area's variables, up to the 0x80 that ends them or the area's
// end, and how many bytes follow that 0x80, where any do.
inline std::string saved_area(std::string_view area)
{
    std::string lines;
    std::size_t at = 0;
    while (at < area.size() && byte_at(area, at) != end_of_variables) {
        at = read_variable(area, at, lines);
        if (at == 0) {
            std::size_t const count = area.size();
            return comment_line("; " + std::to_string(count) +
                                (count == 1 ? " byte saved after the program does not read as variables"
                                            : " bytes saved after the program do not read as variables"));
        }
    }
    std::string text = lines.empty() ? "" : ";\n; variables saved with it:\n" + lines;
    std::size_t const after_end = at < area.size() ? area.size() - at - 1 : 0;
    if (after_end > 0)
        text += comment_line("; " + std::to_string(after_end) + (after_end == 1 ? " byte follows" : " bytes follow") +
                             " the variables' end");
    return text;
}

} // namespace stored_listing

// The listing of the program of `header` (its 19-byte block, flag first)
// and `data` (its data block as far as the tape holds it, flag first):
// the body is the bytes between the flag and the checksum, or all after
// the flag where `data` is cut short of `data_length` bytes.
inline std::string stored_listing_of(std::string_view header, std::string_view data, bool data_cut)
{
    using namespace stored_listing;
    std::string_view const body = data_cut ? data.substr(1) : data.substr(1, data.size() < 2 ? 0 : data.size() - 2);
    std::size_t const program_length =
        std::min(body.size(), static_cast<std::size_t>(low_byte_first(header, program_length_at)));
    std::size_t const saved_end =
        std::min(body.size(), std::max(program_length, static_cast<std::size_t>(low_byte_first(header, data_length_at))));
    std::string_view const program = body.substr(0, program_length);
    Lines const lines = program_lines(program);
    std::string listing = preamble(header) + lines.text;
    if (lines.end != program.size())
        listing += bytes_left_line(program.size() - lines.end, lines.any);
    return listing + saved_area(body.substr(program_length, saved_end - program_length));
}
