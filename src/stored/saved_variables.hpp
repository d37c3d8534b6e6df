// The variables a program was saved with, listed as comment lines after
// its lines, in the order they are stored:
//
//   ;  a = 5
//   ;  total = .5
//   ;  n$ = "TEXT"
//   ;  b(2,3) = 1, 2, 3, 4, 5, 6
//   ;  c$(2,3) = "ABC", "DEF"
//   ;  i = 11, looping TO 10 STEP 1 from line 20, statement 2
//
// Each variable starts with a byte whose top three bits give its kind and
// whose low five bits its letter, a to z; 0x80 ends them, and a line says
// how many bytes follow it where any do:
//
//   ; 1 byte follows the variables' end
//
// A loader often keeps machine code where the variables would be, so the
// bytes are listed as variables only where they read whole as variables;
// otherwise one line says how many there are. A number whose form the
// Spectrum never makes is written as its five bytes (spectrum_number).
#pragma once

#include <string_view>

#include "convert/program_listing.hpp"
#include "filter/byte_input.hpp"
#include "stored/spectrum_number.hpp"

namespace saved_variables {

// The kinds of variable, from the top three bits of the first byte.
enum Kind {
    string = 2,          // 010: n$, its length (two bytes) and its text
    number = 3,          // 011: a, its value (five bytes)
    number_array = 4,    // 100: b(), its length, dimensions and values
    long_named = 5,      // 101: a number whose name goes on, its last character with bit 7 set
    character_array = 6, // 110: c$(), its length, dimensions and characters
    for_loop = 7,        // 111: a FOR loop's variable: value, limit, step, line, statement
};

constexpr int end_of_variables = 0x80;
constexpr int number_length = 5;
// A FOR loop's value, limit and step, then its line (two bytes) and
// statement (one byte).
constexpr int for_loop_length = 3 * number_length + 3;

constexpr Kind kind_of(int first_byte)
{
    return static_cast<Kind>(first_byte >> 5);
}

// The length of the variable that starts at `next`, where it reads whole
// as one before `end`; 0 otherwise.
long variable_length(unsigned char const* next, unsigned char const* end);

// Where the variables from `next` to `end` end, at 0x80 or at `end`, when
// they read whole as variables; null otherwise.
unsigned char const* variables_end(unsigned char const* next, unsigned char const* end);

template <class Output>
void write_number(unsigned char const* form, Output* out)
{
    NumberText text;
    write_comment_text(format_spectrum_number(form, text), out);
}

template <class Output>
void write_whole_number(long value, Output* out)
{
    NumberText text;
    write_comment_text(decimal_text(value, text), out);
}

// Says that `count` bytes follow `what`: "; 1 byte follows the last line".
template <class Output>
void write_bytes_following(long count, std::string_view what, Output* out)
{
    write_comment_text("; ", out);
    write_whole_number(count, out);
    write_comment_text(count == 1 ? " byte follows " : " bytes follow ", out);
    write_comment_text(what, out);
    write_comment_end(out);
}

// A string's text between quotes, as the line text shows it but with no
// number forms and no line end, and a quote in it doubled.
template <class Output>
void write_string(unsigned char const* text, unsigned char const* text_end, Output* out)
{
    write_comment_text("\"", out);
    for (; text < text_end; ++text) {
        int const byte = *text;
        if (byte == '"') {
            write_comment_text("\"\"", out);
        } else if (program_walk::is_plain_character(byte)) {
            char const character = static_cast<char>(byte);
            write_comment_text({&character, 1}, out);
        } else if (byte >= first_keyword_code) {
            write_comment_text(keyword_tokens[byte - first_keyword_code], out);
        } else {
            EscapeText const escape = escape_of(byte);
            write_comment_text({escape.data(), escape.size()}, out);
        }
    }
    write_comment_text("\"", out);
}

// The variable's name, from its first byte on; returns its first byte
// after the name.
template <class Output>
unsigned char const* write_name(unsigned char const* variable, Output* out)
{
    char const letter = static_cast<char>('a' - 1 + (*variable & 0x1F));
    write_comment_text({&letter, 1}, out);
    Kind const kind = kind_of(*variable++);
    if (kind == long_named) {
        bool last = false;
        while (!last) {
            last = (*variable & 0x80) != 0;
            char const character = static_cast<char>(*variable++ & 0x7F);
            write_comment_text({&character, 1}, out);
        }
    }
    if (kind == string || kind == character_array)
        write_comment_text("$", out);
    return variable;
}

// An array's dimensions, from their count on, as "(2,3)"; returns the
// first byte of its elements, and sets `run` to the last dimension and
// `runs` to the product of the others.
template <class Output>
unsigned char const* write_dimensions(unsigned char const* at, long& runs, long& run, Output* out)
{
    int const count = *at++;
    runs = 1;
    for (int i = 0; i < count; ++i, at += 2) {
        long const size = two_byte_value(at);
        write_comment_text(i == 0 ? "(" : ",", out);
        write_whole_number(size, out);
        if (i + 1 < count)
            runs *= size;
        else
            run = size;
    }
    write_comment_text(")", out);
    return at;
}

// Writes the values of the variable whose name ends at `at`.
template <class Output>
void write_values(Kind kind, unsigned char const* at, Output* out)
{
    long runs = 0;
    long run = 0;
    switch (kind) {
    case number:
    case long_named:
        write_comment_text(" = ", out);
        write_number(at, out);
        break;
    case string:
        write_comment_text(" = ", out);
        write_string(at + 2, at + 2 + two_byte_value(at), out);
        break;
    case for_loop:
        write_comment_text(" = ", out);
        write_number(at, out);
        write_comment_text(", looping TO ", out);
        write_number(at + number_length, out);
        write_comment_text(" STEP ", out);
        write_number(at + 2 * number_length, out);
        write_comment_text(" from line ", out);
        write_whole_number(two_byte_value(at + 3 * number_length), out);
        write_comment_text(", statement ", out);
        write_whole_number(at[3 * number_length + 2], out);
        break;
    case number_array:
        at = write_dimensions(at + 2, runs, run, out);
        write_comment_text(" = ", out);
        for (long i = 0; i < runs * run; ++i, at += number_length) {
            if (i > 0)
                write_comment_text(", ", out);
            write_number(at, out);
        }
        break;
    case character_array:
        at = write_dimensions(at + 2, runs, run, out);
        write_comment_text(" = ", out);
        for (long i = 0; i < runs; ++i, at += run) {
            if (i > 0)
                write_comment_text(", ", out);
            write_string(at, at + run, out);
        }
        break;
    }
}

} // namespace saved_variables

// Lists the variables saved from `area` to `area_end`, after a program's
// lines (nothing where there are none), and says how many bytes follow the
// 0x80 that ends them, where any do.
template <class Output>
void list_saved_variables(unsigned char const* area, unsigned char const* area_end, Output* out)
{
    using namespace saved_variables;
    if (area == area_end)
        return;
    unsigned char const* const end = variables_end(area, area_end);
    if (!end) {
        long const count = area_end - area;
        write_comment_text("; ", out);
        write_whole_number(count, out);
        constexpr std::string_view one = " byte saved after the program does not read as variables";
        constexpr std::string_view several = " bytes saved after the program do not read as variables";
        write_comment_text(count == 1 ? one : several, out);
        write_comment_end(out);
        return;
    }
    if (area != end) {
        write_comment_text(";", out);
        write_comment_end(out);
        write_comment_text("; variables saved with it:", out);
        write_comment_end(out);
    }
    for (unsigned char const* variable = area; variable < end; variable += variable_length(variable, end)) {
        write_comment_text(";  ", out);
        Kind const kind = kind_of(*variable);
        unsigned char const* const values = write_name(variable, out);
        write_values(kind, values, out);
        write_comment_end(out);
    }
    long const after_end = end == area_end ? 0 : area_end - end - 1;
    if (after_end > 0)
        write_bytes_following(after_end, "the variables' end", out);
}
