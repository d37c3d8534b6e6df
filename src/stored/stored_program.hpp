// A BASIC program listed as it is stored, as tapelist lists every program
// of a tape or a disk: its lines walked by their own lengths up to the
// program's end, then what else was saved with it.
//
// A line is its number (two bytes, high byte first), the length of its
// text (two bytes, low byte first) and that text, which ends in 0x0D. A
// protected program may store a line numbered 16384 or more, after which
// LIST shows nothing; machine code kept in a REM line holds any byte, 0x0D
// among them. So the walk goes by the lengths, not by the 0x0D bytes:
// - where the lengths lead exactly to the program's end, every line is
//   listed, whatever its number;
// - otherwise the program ends where LIST takes it to end, at a line
//   numbered 16384 or more;
// - a line whose length runs past the program's end is shown as LIST shows
//   it, up to its first 0x0D, and ends the walk.
// What the program's bytes hold beyond its last line, its autostart line
// and the variables saved with it are comment lines, which begin with ";"
// as the preamble's lines do.
//
// The walk writes through the writes of the text listing
// (convert/program_listing.hpp), or another Output's of the same names.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "convert/program_listing.hpp"
#include "convert/tape_header.hpp"
#include "stored/saved_variables.hpp"

// The autostart of a program saved with none: 32768 or more.
constexpr long no_autostart = 32768;

// The name a program is stored under, as its preamble shows it: at most
// twelve characters (a disk file's name, a point and its extension), then
// NUL.
using StoredName = std::array<char, 13>;

// The name `text`, as much of it as a StoredName holds.
inline StoredName stored_name(std::string_view text)
{
    StoredName name{};
    for (std::size_t i = 0; i < text.size() && i < name.size() - 1; ++i)
        name[i] = text[i];
    return name;
}

// What finds a program hands the walk: where it came from, as the
// preamble names it, what its header or its entry in a catalogue says of
// it, and the bytes saved.
struct StoredProgram {
    // "a tape file named", which the name follows in quotes, or the whole
    // of what the preamble says it came from.
    std::string_view origin;
    bool named;
    StoredName name;
    long data_length;    // the program and its saved variables
    long autostart;      // the line it runs from when loaded
    long program_length; // the program alone
    // The bytes saved, program first, as far as the image holds them.
    unsigned char const* body;
    unsigned char const* body_end;
};

// The preamble's three lines before the one that names where a program
// came from, without their line ends: tapelist's own, in every listing.
extern std::array<std::string_view, 3> const stored_heading;

namespace stored_walk {

using namespace program_walk;

// LIST takes a line number whose high byte is this or more for the end of
// the program.
constexpr int first_end_number_high_byte = 0x40;

inline int line_number_at(unsigned char const* line)
{
    return line[0] << 8 | line[1];
}

inline long line_length_at(unsigned char const* line)
{
    return two_byte_value(line + 2);
}

template <class Output>
void write_comment_line(std::string_view text, Output* out)
{
    write_comment_text(text, out);
    write_comment_end(out);
}

// Where a program's listing starts: the text listing carries nothing
// from one program to the next.
inline void start_program_listing(std::FILE*) {}

template <class Output>
void write_preamble(StoredProgram const& program, Output* out)
{
    start_program_listing(out);
    for (std::string_view const line : stored_heading)
        write_comment_line(line, out);
    write_comment_text("; generated from ", out);
    write_comment_text(program.origin, out);
    if (program.named) {
        write_comment_text(": \"", out);
        write_comment_text(name_text(program.name), out);
        write_comment_text("\"", out);
    }
    write_comment_end(out);
    if (program.autostart < no_autostart) {
        write_comment_text("; autostart: line ", out);
        saved_variables::write_whole_number(program.autostart, out);
        write_comment_end(out);
    }
    write_comment_line(";", out);
}

// Whether the lines' lengths lead from `next` exactly to `end`.
inline bool lines_fill(unsigned char const* next, unsigned char const* end)
{
    long left = end - next;
    while (left >= line_header_length) {
        long const line = line_header_length + line_length_at(next);
        if (line > left)
            return false;
        next += line;
        left -= line;
    }
    return left == 0;
}

// Writes a line's text, `text` up to `text_end`, and the line's end. Its
// last byte ends it when it is 0x0D; a 0x0D anywhere else is written as
// the byte it is. A number's hidden form is passed over only when all of
// it lies before the last byte.
template <class Output>
void write_line_text(unsigned char const* text, unsigned char const* text_end, Output* out)
{
    unsigned char const* const shown_end = text != text_end && text_end[-1] == end_of_line ? text_end - 1 : text_end;
    for (unsigned char const* next = text; next < shown_end;) {
        int const byte = *next++;
        if (is_plain_character(byte))
            write_plain_character(byte, out);
        else if (byte >= first_keyword_code)
            write_keyword(byte, out);
        else if (byte == number_marker && text_end - next > number_form_length)
            next += number_form_length;
        else
            write_escaped_byte(byte, out);
    }
    write_line_end(out);
}

// Where LIST ends a line whose length runs past the program's end: after
// its first 0x0D, each number form passed over whole, or at the end.
inline unsigned char const* end_as_listed(unsigned char const* text, unsigned char const* end)
{
    for (unsigned char const* next = text; next < end;) {
        int const byte = *next++;
        if (byte == end_of_line)
            return next;
        if (byte == number_marker)
            next += std::min<long>(number_form_length, end - next);
    }
    return end;
}

// Lists the lines of the program from `next` to `end`; returns where the
// walk ended.
template <class Output>
unsigned char const* list_lines(unsigned char const* next, unsigned char const* end, Output* out)
{
    bool const every_line = lines_fill(next, end);
    while (end - next >= line_header_length) {
        if (!every_line && next[0] >= first_end_number_high_byte)
            break;
        write_line_number(line_number_at(next), out);
        unsigned char const* const text = next + line_header_length;
        long const length = line_length_at(next);
        if (length > end - text) {
            unsigned char const* const text_end = end_as_listed(text, end);
            write_line_text(text, text_end, out);
            return text_end;
        }
        write_line_text(text, text + length, out);
        next = text + length;
    }
    return next;
}

// Says how many of the program's bytes the walk left: after the last line,
// or after the header where it listed none.
template <class Output>
void write_bytes_left(long count, bool after_a_line, Output* out)
{
    constexpr std::string_view after_line = "the last line";
    constexpr std::string_view after_header = "the header";
    saved_variables::write_bytes_following(count, after_a_line ? after_line : after_header, out);
}

} // namespace stored_walk

// Writes the listing of `program` to `out`: the preamble, the program's
// lines, what follows them, and the variables saved with it.
template <class Output>
void list_stored_program(StoredProgram const& program, Output* out)
{
    using namespace stored_walk;
    write_preamble(program, out);
    long const body_size = program.body_end - program.body;
    long const program_size = std::clamp(program.program_length, 0L, body_size);
    unsigned char const* const program_end = program.body + program_size;
    unsigned char const* const lines_end = list_lines(program.body, program_end, out);
    if (lines_end != program_end)
        write_bytes_left(program_end - lines_end, lines_end != program.body, out);
    unsigned char const* const saved_end =
        program.body + std::clamp(program.data_length, program_size, body_size);
    list_saved_variables(program_end, saved_end, out);
}
