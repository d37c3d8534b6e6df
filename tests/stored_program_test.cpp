// tapelist's listing of a program as it is stored: the lines its lengths
// lead to, up to the program length of its header, then what else the
// data block holds and the variables saved with it.

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "tape_bytes.hpp"
#include "tapelist/every_program.hpp"
#include "tzx_bytes.hpp"

namespace {

// A program header whose program length is `program`, its data length
// `data` (the program and its variables), its autostart line `autostart`.
std::string program_header(long program, long data, long autostart = 0x8000)
{
    std::string block = header_block("TEST");
    // The six bytes from offset 14 of the 21 are the data length, the autostart line and the
    // program length, in that order, which is not the order of the parameters. Six bytes replace
    // six, so the block length in front, 0x13, still holds. The checksum behind them stays 0x5A
    // whatever the lengths are.
    block.replace(block.size() - 7, 6, little_endian(data, 2) + little_endian(autostart, 2) + little_endian(program, 2));
    return block;
}

std::string listing_of(std::string const& tape)
{
    return convert_in_memory(tape, list_every_program<std::FILE>).listing;
}

// A number in the Spectrum's small-integer form.
std::string small_integer(int value)
{
    // The value's low byte comes before its high byte, with a sign byte in front and 0 at both
    // ends. Negative values are in two's complement: -1 gives 00 FF FF FF 00 and -32768 gives 00
    // FF 00 80 00, while 5 gives 00 00 05 00 00. Bits above the sixteenth are masked away.
    return bytes({0x00, value < 0 ? 0xFF : 0x00, value & 0xFF, (value >> 8) & 0xFF, 0x00});
}

// Nine bytes: two of line number, two of length, four of text and the closing 0x0D. The header
// cases further down write this 9 out as a number, so they have to change with the line.
std::string const print_a = basic_line(10, bytes({0xF5, 0x22, 0x41, 0x22}));
// Six bytes, which with print_a makes the 15 in the header of the cut-block test. The keyword is
// listed with a blank after it, even at the end of a line.
std::string const run_line = basic_line(20, bytes({0xF7}));

struct StoredCase {
    char const* what;
    std::string program; // the program's bytes: the header's program length counts them all
    // A byte such as 0x00 or 0x0D inside a text appears as a backquote, two hex digits and a
    // semicolon. A 0x0E hides itself and its five bytes if these end before the line's last byte.
    // In EA 0E 01 02 03 04 0D the fifth would be the closing 0x0D, so 0x0E and the four after it
    // are shown.
    std::string lines;   // what the listing has after its preamble
};

class StoredLines : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredLines, ListsTheLinesTheLengthsLeadTo)
{
    auto const& c = GetParam();
    long const length = static_cast<long>(c.program.size());
    // Equal program and data lengths leave no area for variables, so what comes after the preamble
    // is drawn from the program's bytes alone. The checksum that data_block adds lies past both
    // lengths, and counts such as "1 byte follows the last line" leave it out.
    EXPECT_EQ(listing_of(program_header(length, length) + data_block(c.program)), tapelist_preamble("TEST") + c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, StoredLines,
    testing::Values(
        StoredCase{"lines that fill the program", print_a + run_line, "   10 PRINT \"A\"\n   20 RUN \n"},
        StoredCase{"an empty program lists nothing", "", ""},
        StoredCase{"a protection line of 16384 or more among lines that fill the program is listed, and those after it",
                   print_a + basic_line(0x4000, bytes({0xEA, 0x78})) + basic_line(0xFFFF, "") + run_line,
                   "   10 PRINT \"A\"\n16384 REM x\n65535\n   20 RUN \n"},
        StoredCase{"where the lines do not fill the program, it ends at a line of 16384 or more",
                   print_a + basic_line(0x4000, bytes({0xEA})) + bytes({0x01, 0x02}),
                   "   10 PRINT \"A\"\n; 8 bytes follow the last line\n"},
        StoredCase{"a first line of 16384 or more leaves bytes after the header",
                   basic_line(0x4100, "x") + bytes({0x00}), "; 7 bytes follow the header\n"},
        StoredCase{"fewer than four bytes after the last line", print_a + bytes({0x00, 0x1E, 0x01}),
                   "   10 PRINT \"A\"\n; 3 bytes follow the last line\n"},
        StoredCase{"one byte after the last line", print_a + bytes({0x80}),
                   "   10 PRINT \"A\"\n; 1 byte follows the last line\n"},
        StoredCase{"a 0x0D inside a line is a byte of its text",
                   basic_line(10, bytes({0xEA, 0x3E, 0x0D, 0x00, 0x01})), "   10 REM >`0d;`00;`01;\n"},
        StoredCase{"a line whose last byte is not 0x0D shows it",
                   bytes({0x00, 0x0A, 0x02, 0x00, 0xF7, 0x41}) + run_line, "   10 RUN A\n   20 RUN \n"},
        StoredCase{"a line of no text", bytes({0x00, 0x0A, 0x00, 0x00}) + run_line, "   10\n   20 RUN \n"},
        StoredCase{"a number form before the last byte is hidden",
                   basic_line(10, bytes({0xEC, 0x31, 0x0E, 0x00, 0x00, 0x01, 0x00, 0x00})), "   10 GO TO 1\n"},
        StoredCase{"a 0x0E whose five bytes reach the last byte is a byte of the text",
                   basic_line(10, bytes({0xEA, 0x0E, 0x01, 0x02, 0x03, 0x04})), "   10 REM `0e;`01;`02;`03;`04;\n"},
        StoredCase{"a line whose length runs past the program ends at its first 0x0D, number forms passed over",
                   bytes({0x00, 0x0A, 0xFF, 0x00, 0xEC, 0x31, 0x0E, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x0D, 0x41, 0x42}),
                   "   10 GO TO 1\n; 2 bytes follow the last line\n"},
        StoredCase{"a line whose length runs past the program, with no 0x0D, runs to its end",
                   print_a + bytes({0x00, 0x14, 0xFF, 0x00, 0xF7, 0x41}),
                   "   10 PRINT \"A\"\n   20 RUN A\n"}),
    CaseName());

// The header's program length decides where the program ends; its data
// length where the saved variables do, and its autostart what the
// preamble says.
struct LengthsCase {
    char const* what;
    // A whole header, so that its lengths can differ from the size of the body; StoredCase has
    // both lengths worked out from its program.
    std::string header;
    std::string body;
    // The preamble is included here, because an autostart line changes the preamble itself.
    std::string listing;
};

// The instantiation's prefix puts these cases in the suite Header/StoredLengths, so the plain TEST
// of the same name below does not share this fixture.
class StoredLengths : public testing::TestWithParam<LengthsCase> {};

TEST_P(StoredLengths, TakeTheProgramAndVariablesTheHeaderNames)
{
    auto const& c = GetParam();
    EXPECT_EQ(listing_of(c.header + data_block(c.body)), c.listing);
}

// The preamble ends in a line of a lone semicolon, two characters with its newline, so inserting
// at size - 2 puts the autostart line just before it. The size is taken from a second, equal
// string. The initialiser reads lystrel_line and tapelist_line, which are set first because their
// header is included above.
std::string const with_autostart =
    tapelist_preamble("TEST").insert(tapelist_preamble("TEST").size() - 2, "; autostart: line 10\n");

// In three cases the 9 bytes of the program are followed by a variable of 6, the name byte 0x61
// and a five-byte number, which ends at 15. A data length of 2 lies before the program's end, and
// the six bytes go without mention. One of 500 is held to the block's end. With 15, the two bytes
// behind the variable are neither listed nor counted.
INSTANTIATE_TEST_SUITE_P(
    Header, StoredLengths,
    testing::Values(
        LengthsCase{"an autostart line below 32768 is named", program_header(9, 9, 10), print_a,
                    with_autostart + "   10 PRINT \"A\"\n"},
        LengthsCase{"autostart 32768 or more is none", program_header(9, 9, 0xFFFF), print_a,
                    tapelist_preamble("TEST") + "   10 PRINT \"A\"\n"},
        LengthsCase{"a program length past the block takes the whole block", program_header(100, 100), print_a,
                    tapelist_preamble("TEST") + "   10 PRINT \"A\"\n"},
        LengthsCase{"a data length before the program's end saves no variables", program_header(9, 2),
                    print_a + bytes({0x61}) + small_integer(5), tapelist_preamble("TEST") + "   10 PRINT \"A\"\n"},
        LengthsCase{"a data length past the block takes the variables to its end", program_header(9, 500),
                    print_a + bytes({0x61}) + small_integer(5),
                    tapelist_preamble("TEST") + "   10 PRINT \"A\"\n;\n; variables saved with it:\n;  a = 5\n"},
        LengthsCase{"bytes past the data length are not variables", program_header(9, 15),
                    print_a + bytes({0x61}) + small_integer(5) + bytes({0x01, 0x02}),
                    tapelist_preamble("TEST") + "   10 PRINT \"A\"\n;\n; variables saved with it:\n;  a = 5\n"}),
    CaseName());

// A block cut inside its bytes: the program is every byte after its flag.
TEST(StoredLengths, TakeEveryByteAfterTheFlagOfACutBlock)
{
    std::string const block = data_block(print_a + run_line);
    auto const run = with_messages(
        [&] { return convert_in_memory(program_header(15, 15) + block.substr(0, block.size() - 2), list_every_program<std::FILE>); });
    EXPECT_EQ(run.tap, tapelist_preamble("TEST") + "   10 PRINT \"A\"\n   20 RUN \n");
    // The status tells of the cut even though both lines are listed in full.
    EXPECT_EQ(run.status, 13);
}

struct VariablesCase {
    char const* what;
    std::string area;  // the bytes saved after the program
    std::string lines; // what the listing has after the program's line
};

class SavedVariables : public testing::TestWithParam<VariablesCase> {};

TEST_P(SavedVariables, AreListedWhereTheyReadWholeAsVariables)
{
    auto const& c = GetParam();
    long const length = static_cast<long>(print_a.size());
    // The data length counts the program and the area together, so the area starts at offset 9 and
    // ends with the block's data, just before the checksum.
    std::string const tape =
        program_header(length, length + static_cast<long>(c.area.size())) + data_block(print_a + c.area);
    EXPECT_EQ(listing_of(tape), tapelist_preamble("TEST") + "   10 PRINT \"A\"\n" + c.lines);
}

// Expected where at least one variable is listed. An area that starts with 0x80, or one that does
// not read as variables, goes without this heading.
std::string const variables_heading = ";\n; variables saved with it:\n";

// A variable's first byte has its kind in the top three bits and its letter in the low five, with
// a as 1: 0x61 is 011 and 1, the number a; 0x4E is 010 and 14, the string n$. In longer names bit
// 7 marks the last character, so 0xB2 is the closing 2 of a12. An array's length counts what
// follows it: for b(2,3) one byte for the number of dimensions, two for each dimension and five
// for each value, 1 + 4 + 30 = 35, or 0x23.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SavedVariables,
    testing::Values(
        VariablesCase{"a number", bytes({0x61}) + small_integer(5) + bytes({0x80}), variables_heading + ";  a = 5\n"},
        VariablesCase{"a number of a longer name",
                      bytes({0xB4, 0x6F, 0x74, 0x61, 0xEC, 0x80, 0x00, 0x00, 0x00, 0x00, 0x80}),
                      variables_heading + ";  total = .5\n"},
        VariablesCase{"a name of letters and digits", bytes({0xA1, 0x31, 0xB2}) + small_integer(-1),
                      variables_heading + ";  a12 = -1\n"},
        VariablesCase{"a name's first and last letters and digits", bytes({0xBA, 'a', 'z', '0', '9' | 0x80}) + small_integer(7),
                      variables_heading + ";  zaz09 = 7\n"},
        VariablesCase{"a string", bytes({0x4E, 0x04, 0x00, 'T', 'E', 'X', 'T', 0x80}),
                      variables_heading + ";  n$ = \"TEXT\"\n"},
        VariablesCase{"a string's quotes doubled, its 0x0D and 0x0E bytes escaped, its keywords spelled out",
                      bytes({0x53, 0x06, 0x00, 0x41, 0x22, 0x0D, 0x0E, 0xF5, 0x7E}),
                      variables_heading + ";  s$ = \"A\"\"`0d;`0e; PRINT `7e;\"\n"},
        VariablesCase{"an empty string", bytes({0x4E, 0x00, 0x00}), variables_heading + ";  n$ = \"\"\n"},
        VariablesCase{"an array of numbers, its values in the order stored",
                      bytes({0x82, 0x23, 0x00, 0x02, 0x02, 0x00, 0x03, 0x00}) + small_integer(1) + small_integer(2) +
                          small_integer(3) + small_integer(4) + small_integer(5) + small_integer(6),
                      variables_heading + ";  b(2,3) = 1, 2, 3, 4, 5, 6\n"},
        VariablesCase{"an array of characters, a string for each run of its last dimension",
                      bytes({0xC3, 0x0B, 0x00, 0x02, 0x02, 0x00, 0x03, 0x00, 'A', 'B', 'C', 'D', 'E', 'F'}),
                      variables_heading + ";  c$(2,3) = \"ABC\", \"DEF\"\n"},
        VariablesCase{"a FOR loop's variable",
                      bytes({0xE9}) + small_integer(11) + small_integer(10) + small_integer(1) + bytes({0x14, 0x00, 0x02}),
                      variables_heading + ";  i = 11, looping TO 10 STEP 1 from line 20, statement 2\n"},
        VariablesCase{"a form of first byte 0 that is no number, as its five bytes",
                      bytes({0x61, 0x00, 0x11, 0x1E, 0xFF, 0x21, 0x80}), variables_heading + ";  a = [00 11 1e ff 21]\n"},
        VariablesCase{"several, in the order stored, up to the end of the area",
                      bytes({0x7A}) + small_integer(-32768) + bytes({0x41, 0x01, 0x00, 0x42}),
                      variables_heading + ";  z = -32768\n;  a$ = \"B\"\n"}),
    CaseName());

// An area that does not read is counted from its first byte, so 0x7B and a five-byte number make
// 6; after a 0x80 the count starts behind it. An array's length has to match its dimensions
// exactly. Two numbers in one dimension need 1 + 2 + 10 = 13, so 8 is refused; three characters
// need 1 + 2 + 3 = 6, so 7 is refused. With a dimension of 0 the length 3 does match, and the 0
// itself is the reason. The names try the characters on both sides of a to z and 0 to 9.
INSTANTIATE_TEST_SUITE_P(
    NotVariables, SavedVariables,
    testing::Values(
        VariablesCase{"0x80 ends them, and what follows is counted",
                      bytes({0x61}) + small_integer(5) + bytes({0x80, 0xC3, 0x00}),
                      variables_heading + ";  a = 5\n; 2 bytes follow the variables' end\n"},
        VariablesCase{"an area that starts with 0x80 lists no variables, and what follows is counted",
                      bytes({0x80, 0x01, 0x02}), "; 2 bytes follow the variables' end\n"},
        VariablesCase{"one byte after 0x80, as TR-DOS saves 80 0d", bytes({0x80, 0x0D}),
                      "; 1 byte follows the variables' end\n"},
        VariablesCase{"an area of 0x80 alone adds nothing", bytes({0x80}), ""},
        VariablesCase{"variables that end at the area's end with no 0x80",
                      bytes({0x61}) + small_integer(5), variables_heading + ";  a = 5\n"},
        VariablesCase{"machine code", bytes({0xF3, 0x21, 0x00, 0x40, 0xC9}),
                      "; 5 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a variable cut by the area's end", bytes({0x61, 0x00}),
                      "; 2 bytes saved after the program do not read as variables\n"},
        VariablesCase{"one byte that is no variable", bytes({0x60}),
                      "; 1 byte saved after the program does not read as variables\n"},
        VariablesCase{"a letter past z", bytes({0x7B}) + small_integer(1),
                      "; 6 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a kind no variable has", bytes({0x21}) + small_integer(1),
                      "; 6 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a name with a character that is no letter or digit", bytes({0xA1, 0x2B, 0xB2}) + small_integer(1),
                      "; 8 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a name with a character just before a", bytes({0xA1, 0x60, 0xB2}) + small_integer(1),
                      "; 8 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a name with a character just after z", bytes({0xA1, 0x7B, 0xB2}) + small_integer(1),
                      "; 8 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a name with a character just before 0", bytes({0xA1, 0x2F, 0xB2}) + small_integer(1),
                      "; 8 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a name with a character just after 9", bytes({0xA1, 0x3A, 0xB2}) + small_integer(1),
                      "; 8 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a name with a capital letter, which the Spectrum never stores", bytes({0xA1, 'B' | 0x80}) + small_integer(1),
                      "; 7 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a longer name cut by the area's end", bytes({0xA1, 'b', 'c'}),
                      "; 3 bytes saved after the program do not read as variables\n"},
        VariablesCase{"an array whose length does not count its elements",
                      bytes({0x82, 0x08, 0x00, 0x01, 0x02, 0x00}) + small_integer(1),
                      "; 11 bytes saved after the program do not read as variables\n"},
        VariablesCase{"an array with a dimension of 0", bytes({0xC3, 0x03, 0x00, 0x01, 0x00, 0x00}),
                      "; 6 bytes saved after the program do not read as variables\n"},
        VariablesCase{"an array of no dimensions", bytes({0xC3, 0x01, 0x00, 0x00}),
                      "; 4 bytes saved after the program do not read as variables\n"},
        VariablesCase{"an array whose length counts a byte more than it holds",
                      bytes({0xC3, 0x07, 0x00, 0x01, 0x03, 0x00, 'A', 'B', 'C', 'D'}),
                      "; 10 bytes saved after the program do not read as variables\n"},
        VariablesCase{"an array whose length ends inside its dimensions", bytes({0xC3, 0x02, 0x00, 0x01, 0x03}),
                      "; 5 bytes saved after the program do not read as variables\n"},
        VariablesCase{"an array whose length runs past the area", bytes({0xC3, 0x09, 0x00, 0x01, 0x03, 0x00, 'A'}),
                      "; 7 bytes saved after the program do not read as variables\n"},
        VariablesCase{"an array cut inside its length", bytes({0xC3, 0x03}),
                      "; 2 bytes saved after the program do not read as variables\n"},
        VariablesCase{"a string longer than the area", bytes({0x4E, 0x09, 0x00, 'T'}),
                      "; 4 bytes saved after the program do not read as variables\n"}),
    CaseName());

} // namespace
