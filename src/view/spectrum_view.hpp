// tapelist's listings drawn as the Spectrum draws them, for the web page's
// second view: the same lines, from the same walk, with what the text
// writes as escapes drawn as the machine shows it (the pound and copyright
// signs, block graphics, user-defined graphics) and the colour controls
// in strings applied to the characters after them, as LIST applies them:
// from the control on, across the lines after it, until another control
// changes them. Each program's listing starts in the permanent colours.
//
// Each line of the listing is one line of output: a JSON array of items,
// each an array of its class names and its text, and for some a title:
//
//   [["ink-0 paper-7","   10"],["ink-0 paper-7"," PRINT \""],
//    ["ink-2 paper-7 bright","\u00a3"],["mark","","AT 5,3"],
//    ["mark tab-12 ink-2 paper-7 bright","","TAB 268"],
//    ["block top-left bottom-right ink-2 paper-7","\u259a"],
//    ["ink-2 paper-7","?","control code 07"],
//    ["udg ink-2 paper-7","A","user-defined graphic A"]]
//
// A run of text takes the class names of its attributes: ink-N and
// paper-N (N from 0 to 7, INK 9 and PAPER 9 worked out and INVERSE
// applied), and bright, flash and hidden (ink and paper of one colour)
// where they hold. A block graphic is an item of its own, class block and
// the quarters drawn in ink (top-left, top-right, bottom-left,
// bottom-right), so that the page can fill its cell. A control code that
// LIST prints as a question mark is a "?" of its own, its title naming the
// code. A mark stands for a control that draws nothing but moves the
// printing (AT, TAB, comma, cursor left and right, and ENTER where it does
// not end the line); it has no text of its own, and its title says what
// it is. Its class names say how a mark that the page carries out moves
// the printing: "mark comma", "mark left" and "mark right" for the
// comma and the cursor's left and right, and "mark tab-N" for a TAB to
// column N of the screen's 32; the others are "mark" alone. The comma,
// TAB and cursor right print (spaces, or over a cell), so their marks
// also have the class names of the attributes those take. The page makes an element of each item and sets its text, so
// nothing of a tape is ever read as markup.
#pragma once

#include <cstdio>
#include <string_view>

#include "convert/program_listing.hpp"
#include "convert/tape_header.hpp"

// How the characters are drawn from here on: ink and paper 0 to 7, or 9
// for the colour that stands out from the other one, worked out for each
// character drawn. These are the permanent attributes each program's
// listing starts with.
struct Attributes {
    int ink = 0;
    int paper = 7;
    bool bright = false;
    bool flash = false;
    bool inverse = false;
};

struct SpectrumView {
    std::FILE* out;
    Attributes attributes{}; // carried from line to line, as LIST leaves them
    // A control whose operands are still to come (0x10 to 0x17), or 0.
    int control = 0;
    int operands_wanted = 0;
    int first_operand = 0;
    bool line_open = false;
    bool line_has_items = false;
    int run_style = -1; // the attributes of the open run of text, or -1
};

// The walk's writes, drawn. A program's listing starts in the permanent
// attributes.
void start_program_listing(SpectrumView* view);
void write_comment_text(std::string_view text, SpectrumView* view);
void write_comment_end(SpectrumView* view);
void write_line_number(int number, SpectrumView* view);
void write_plain_character(int byte, SpectrumView* view);
void write_keyword(int code, SpectrumView* view);
void write_escaped_byte(int byte, SpectrumView* view);
void write_line_end(SpectrumView* view);

// tapelist's run of the tape read from `in`, drawn to `out`: the same
// messages on standard error, the same status.
int draw_every_program(std::FILE* in, std::FILE* out);
