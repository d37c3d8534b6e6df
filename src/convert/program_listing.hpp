// The conversion run: the tape header, then the stored BASIC program of the
// data block written as a text listing.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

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

// Writes the byte value `byte` (below 0x100) as its escape: a backtick, two
// lowercase hexadecimal digits and a semicolon.
void write_escaped_byte(int byte, std::FILE* out);

// Reads the tape image from `in` and writes the preamble and the program
// listing to `out`. Returns when the data block is used up or the input
// ends; a malformed tape ends the process with exit_format_error instead.
void convert_tape(std::FILE* in, std::FILE* out);

// The same run on the header block and data block of a program that start
// `in`, a std::FILE or HeldBytes. Returns whether the listing ends inside
// a program line, without the newline that ends one.
template <class Input>
bool list_program(Input* in, std::FILE* out);
