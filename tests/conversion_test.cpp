// The conversion of tape images built byte by byte, on memory streams.

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "tape_bytes.hpp"

namespace {

// One program put on a tape by itself, paired with the text it should list as. The strings are
// std::string rather than char const* because zero bytes occur throughout the data and must not
// end it.
struct ProgramCase {
    char const* what;
    // A run of line records: the line number high byte first, two length bytes, the text, then
    // 0x0D. For example 0x03 0xE7 is 3 * 256 + 231 = 999.
    std::string program; // the data block's contents, after its flag
    // Line numbers fill a field five wide, so 999 is expected as two blanks and 999, while 65535
    // leaves no blank.
    std::string lines;   // what follows the preamble
};

class ProgramLines : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramLines, AreWrittenAsText)
{
    auto const& c = GetParam();
    // The whole listing is compared, so a change to the preamble fails every case here, not only
    // those about lines.
    EXPECT_EQ(convert_in_memory(program_tape(c.program)).listing, preamble("TEST") + c.lines);
}

// Keywords bring their own blanks, so PRINT followed by INK shows two between them. The marker
// 0x0E hides the five bytes after it, even a 0x0D: in 0x37 0x0E 0x0D 0x0E 0xA5 0x00 0x0D 0x3B 0x0D
// only 7, the semicolon and the last 0x0D count. No such skip follows 0x16, so its operand 13 ends
// the line and the next bytes, 0x00 0x02, become line number 2. In the variables case 0x61 0x00 is
// likewise read as a number, 97 * 256 = 24832, and the listing ends without a newline because no
// 0x0D follows.
INSTANTIATE_TEST_SUITE_P(
    Listing, ProgramLines,
    testing::Values(
        ProgramCase{"four lines of keywords, numbers, controls and escapes",
                    bytes({0x00, 0x0A, 0x06, 0x00, 0xF5, 0x22, 0x48, 0x49, 0x22, 0x0D,
                           0x00, 0x14, 0x0A, 0x00, 0xEC, 0x31, 0x30, 0x0E, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x0D,
                           0x00, 0x1E, 0x0E, 0x00, 0xF5, 0xD9, 0x32, 0x0E, 0x00, 0x00, 0x02, 0x00, 0x00,
                           0x3B, 0x22, 0x58, 0x22, 0x0D,
                           0x00, 0x28, 0x08, 0x00, 0xEA, 0x10, 0x02, 0x7F, 0x7E, 0x20, 0xFB, 0x0D}),
                    "   10 PRINT \"HI\"\n"
                    "   20 GO TO 10\n"
                    "   30 PRINT  INK 2;\"X\"\n"
                    "   40 REM `10;`02;`7f;`7e;  CLS \n"},
        ProgramCase{"a lone keyword has a blank on each side",
                    bytes({0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D}), "   10 CLS \n"},
        ProgramCase{"text that starts without a keyword touches the number field",
                    bytes({0x00, 0x0A, 0x03, 0x00, 0x61, 0x3D, 0x0D}), "   10a=\n"},
        ProgramCase{"line numbers are big-endian and right-aligned",
                    bytes({0x03, 0xE7, 0x01, 0x00, 0x0D, 0x00, 0x00, 0x01, 0x00, 0x0D,
                           0x27, 0x0F, 0x01, 0x00, 0x0D, 0xFF, 0xFF, 0x01, 0x00, 0x0D}),
                    "  999\n    0\n 9999\n65535\n"},
        ProgramCase{"the line length bytes are ignored",
                    bytes({0x00, 0x01, 0xFF, 0xFF, 0x41, 0x0D}), "    1A\n"},
        ProgramCase{"stored blanks are kept as they come",
                    bytes({0x00, 0x01, 0x06, 0x00, 0x20, 0xE7, 0x20, 0x20, 0x31, 0x0D}), "    1  BORDER   1\n"},
        ProgramCase{"a number's hidden form is skipped, whatever bytes it holds",
                    bytes({0x00, 0x05, 0x0A, 0x00, 0x37, 0x0E, 0x0D, 0x0E, 0xA5, 0x00, 0x0D, 0x3B, 0x0D}),
                    "    57;\n"},
        ProgramCase{"every keyword code in order",
                    [] {
                        // The length 0x5C is 92: the 91 codes from 0xA5 to 0xFF and the closing
                        // 0x0D.
                        std::string line = bytes({0x00, 0x01, 0x5C, 0x00});
                        // The counter is an int because an eight-bit one could not pass 0xFF, and
                        // the loop would not end.
                        for (int code = 0xA5; code <= 0xFF; ++code)
                            line += static_cast<char>(code);
                        return line + bytes({0x0D});
                    }(),
                    "    1 RND  INKEY$  PI  FN  POINT  SCREEN$  ATTR  AT  TAB  VAL$  CODE "
                    " VAL  LEN  SIN  COS  TAN  ASN  ACS  ATN  LN  EXP  INT  SQR  SGN  ABS  PEEK  IN "
                    " USR  STR$  CHR$  NOT  BIN  OR  AND  <=  >=  <>  LINE  THEN  TO  STEP  DEF FN  CAT "
                    " FORMAT  MOVE  ERASE  OPEN #  CLOSE #  MERGE  VERIFY  BEEP  CIRCLE  INK  PAPER "
                    " FLASH  BRIGHT  INVERSE  OVER  OUT "
                    " LPRINT  LLIST  STOP  READ  DATA  RESTORE  NEW  BORDER  CONTINUE  DIM  REM  FOR "
                    " GO TO  GO SUB  INPUT  LOAD "
                    " LIST  LET  PAUSE  NEXT  POKE  PRINT  PLOT  RUN  SAVE  RANDOMIZE  IF  CLS  DRAW "
                    " CLEAR  RETURN  COPY \n"},
        ProgramCase{"the edges of the plain character range",
                    bytes({0x00, 0x01, 0x09, 0x00, 0x0C, 0x0F, 0x1F, 0x20, 0x60, 0x7D, 0x7E, 0xA4, 0x00, 0x0D}),
                    "    1`0c;`0f;`1f; `}`7e;`a4;`00;\n"},
        ProgramCase{"keyword codes inside strings are spelled out too",
                    bytes({0x00, 0x01, 0x05, 0x00, 0xF5, 0x22, 0xC5, 0x22, 0x0D}), "    1 PRINT \" OR \"\n"},
        ProgramCase{"an AT row operand of 13 ends the text line",
                    bytes({0x00, 0x01, 0x06, 0x00, 0xF5, 0x16, 0x0D, 0x00, 0x02, 0x00, 0x00, 0x41, 0x0D}),
                    "    1 PRINT `16;\n    2A\n"},
        ProgramCase{"a number marker near the line end swallows the next line's start",
                    bytes({0x00, 0x01, 0x04, 0x00, 0xEA, 0x0E, 0x01, 0x0D,
                           0x00, 0x02, 0x03, 0x00, 0x42, 0x43, 0x0D}),
                    "    1 REM `00;BC\n"},
        ProgramCase{"a variables area after the last line is walked by the same rules",
                    bytes({0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D,
                           0x61, 0x00, 0x00, 0x05, 0x00, 0x00, 0x80}),
                    "   10 CLS \n24832`00;`00;`80;"}),
    CaseName());

// Body lengths that do not match the program, and ends of input inside it.
struct FramingCase {
    char const* what;
    // It starts with the block's own two length bytes, so a case can state a length that disagrees
    // with what follows. That length counts the flag and the checksum, so the body is two shorter:
    // 0x09 means 7 bytes, and 0x00 means -2.
    std::string after_header; // the data block, and whatever follows it
    std::string lines;
    // Counts from the data block's first length byte: 2 for the length, 1 for the flag, then the
    // body, any overrun and the checksum.
    long bytes_read_after_header;
};

class DataBlockFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(DataBlockFraming, BoundsWhatIsReadAndWritten)
{
    auto const& c = GetParam();
    // Only the header is built whole; the case supplies everything after it, including the length
    // that program_tape would otherwise get right.
    auto const result = convert_in_memory(header_block("TEST") + c.after_header);
    EXPECT_EQ(result.listing, preamble("TEST") + c.lines) << c.what;
    // The header block takes 21 bytes: two for its length, then the 19 (0x13) that length counts.
    // Checking the position as well as the text catches reads past the block that leave no trace
    // in the listing.
    EXPECT_EQ(result.bytes_read, 21 + c.bytes_read_after_header) << c.what;
}

std::string const one_line = bytes({0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D});
// A complete block of five bytes. Reading any of it would raise the count above the expected 3 + 6
// + 1 = 10.
std::string const later_block = bytes({0x03, 0x00, 0xFF, 0x00, 0x00});

// The body length is not checked inside a line header or a number form, so either one runs on past
// the end. With body length 7, one_line takes six bytes and the next header starts at the seventh;
// all four of its bytes are read, then one more as the checksum, giving 3 + 6 + 4 + 1 = 14. End of
// input counts as -1 in a line number's arithmetic: after a high byte of 0 the number is -1, and
// after a high byte of 1 it is 256 - 1 = 255.
INSTANTIATE_TEST_SUITE_P(
    Listing, DataBlockFraming,
    testing::Values(
        FramingCase{"the checksum is the last byte read; a later block is never touched",
                    data_block(one_line) + later_block, "   10 CLS \n", 3 + 6 + 1},
        FramingCase{"body length 0 reads one byte after the flag",
                    bytes({0x02, 0x00, 0xFF}) + one_line, "", 4},
        FramingCase{"body length -1", bytes({0x01, 0x00, 0xFF}) + one_line, "", 4},
        FramingCase{"body length -2", bytes({0x00, 0x00, 0xFF}) + one_line, "", 4},
        FramingCase{"the body ends inside a line's text: no newline",
                    bytes({0x07, 0x00, 0xFF, 0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D}), "   10 CLS ", 9},
        FramingCase{"a line header that starts at the body's last byte takes in the checksum",
                    bytes({0x09, 0x00, 0xFF}) + one_line + bytes({0x00, 0x07, 0x01, 0x00, 0x41, 0x0D}),
                    "   10 CLS \n    7", 3 + 6 + 4 + 1},
        FramingCase{"a number form that starts at the body's last byte is read whole",
                    bytes({0x08, 0x00, 0xFF, 0x00, 0x0A, 0x07, 0x00, 0x31, 0x0E, 0x00,
                           0x00, 0x01, 0x00, 0x00, 0x0D, 0x00}),
                    "   101", 3 + 7 + 5},
        FramingCase{"end of input after a line number's first byte",
                    bytes({0x10, 0x00, 0xFF}) + one_line + bytes({0x00}), "   10 CLS \n   -1", 10},
        FramingCase{"end of input after a high byte of 1", bytes({0x10, 0x00, 0xFF, 0x01}), "  255", 4},
        FramingCase{"end of input inside a line's text",
                    bytes({0x10, 0x00, 0xFF, 0x00, 0x0A, 0x02, 0x00, 0xF5, 0x41}), "   10 PRINT A", 9},
        FramingCase{"end of input inside a number form",
                    bytes({0x10, 0x00, 0xFF, 0x00, 0x0A, 0x02, 0x00, 0x31, 0x0E, 0x00}), "   101", 10}),
    CaseName());

struct NameCase {
    char const* what;
    // Must be exactly ten bytes, blanks included, since a header's name field has a fixed width.
    std::string stored; // the ten name bytes
    std::string shown;
};

class TapeName : public testing::TestWithParam<NameCase> {};

TEST_P(TapeName, IsShownTrimmedInThePreamble)
{
    auto const& c = GetParam();
    // The empty data block adds no lines, so the listing is the preamble alone and any difference
    // comes from the name.
    std::string const tape = header_block(c.stored) + data_block("");
    EXPECT_EQ(convert_in_memory(tape).listing, preamble(c.shown));
}

// Trimming stops at the first byte, which is why ten blanks leave one. Only a NUL there gives an
// empty name, and bytes after a NUL are dropped even when they are letters.
INSTANTIATE_TEST_SUITE_P(
    Header, TapeName,
    testing::Values(
        NameCase{"trailing blanks are removed", "HELLO     ", "HELLO"},
        NameCase{"ten blanks show as one", "          ", " "},
        NameCase{"a blank inside the name stays", "MY PROG   ", "MY PROG"},
        NameCase{"a leading blank stays", " LEADING  ", " LEADING"},
        NameCase{"ten letters fill the name", "TENLETTERS", "TENLETTERS"},
        NameCase{"a NUL byte ends the name", bytes({'A', 'B', 0x00, 'C', ' ', ' ', ' ', ' ', ' ', ' '}), "AB"},
        NameCase{"a NUL first byte leaves the name empty", bytes({0x00, 'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', ' '}), ""},
        NameCase{"control and keyword codes are written byte for byte",
                 bytes({0x10, 0x7E, 0xA5, 0xFF, 0x0D, ' ', ' ', ' ', ' ', ' '}),
                 bytes({0x10, 0x7E, 0xA5, 0xFF, 0x0D})}),
    CaseName());

struct FormatErrorCase {
    char const* what;
    std::string tape;
    // Expected and actual byte in hexadecimal, where FFFFFFFF is end of input, -1 seen as 32
    // unsigned bits. The text becomes part of a regular expression, so a character special to one
    // would need escaping.
    char const* message;
};

class MalformedTape : public testing::TestWithParam<FormatErrorCase> {};

TEST_P(MalformedTape, EndsTheProcessWithStatus13)
{
    auto const& c = GetParam();
    // The conversion exits the process, so it runs in a child whose standard error is matched;
    // returning normally would fail the test. The anchors demand that the message be the only
    // output there. Status 13 is decimal, unlike the 13 in some messages, which is the header
    // length 0x13, or 19.
    EXPECT_EXIT(convert_in_memory(c.tape), testing::ExitedWithCode(13),
                std::string("^Input file format error, expected: ") + c.message + "\n$")
        << c.what;
}

// The cases follow the order of the checks: length low byte, length high byte, flag, type, then
// the data block's flag. Nothing between the type and that last flag is checked, so input that
// ends inside the name or the second length is reported as a missing FF.
INSTANTIATE_TEST_SUITE_P(
    Header, MalformedTape,
    testing::Values(
        FormatErrorCase{"empty input", "", "13, actual: FFFFFFFF"},
        FormatErrorCase{"header block of length 20", bytes({0x14, 0x00}), "13, actual: 14"},
        FormatErrorCase{"end of input after the length's low byte", bytes({0x13}), "00, actual: FFFFFFFF"},
        FormatErrorCase{"length high byte", bytes({0x13, 0x01}), "00, actual: 01"},
        FormatErrorCase{"first block is a data block", bytes({0x13, 0x00, 0xFF}), "00, actual: FF"},
        FormatErrorCase{"code block instead of a program", bytes({0x13, 0x00, 0x00, 0x03}), "00, actual: 03"},
        FormatErrorCase{"end of input inside the name", bytes({0x13, 0x00, 0x00, 0x00, 0x41}),
                        "FF, actual: FFFFFFFF"},
        FormatErrorCase{"a header and nothing after it", header_block("TEST"), "FF, actual: FFFFFFFF"},
        FormatErrorCase{"second block is another header", header_block("TEST") + header_block("NEXT"),
                        "FF, actual: 00"},
        FormatErrorCase{"end of input inside the data block length", header_block("TEST") + bytes({0x10}),
                        "FF, actual: FFFFFFFF"}),
    CaseName());

} // namespace
