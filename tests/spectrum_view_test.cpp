// The page's view of a listing as the Spectrum draws it: the items each
// line of line text becomes, from the same walk as the text listing.

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "tape_bytes.hpp"
#include "tapelist/every_program.hpp"
#include "view/spectrum_view.hpp"

namespace {

// Runs the whole conversion of a tape held in memory, with draw_every_program as the walker, and
// keeps the listing alone. The run's status and messages are dropped, so a test that compares
// view_of's result proves nothing about either.
std::string view_of(std::string const& tape)
{
    return convert_in_memory(tape, draw_every_program).listing;
}

// The view's preamble lines, for a tape named `name` as JSON shows it.
std::string preamble_view(std::string const& name)
{
    // Five lines, each a JSON array of one comment item and ended by a newline. The name is pasted
    // in as it stands, so the caller must already have escaped quotes and control characters; the
    // test of a name with a newline relies on this to close one line and open the next from inside
    // the name. LYSTREL_VERSION joins its neighbours as adjacent literals, so it has to be a
    // string literal itself.
    return "[[\"comment\",\"; lystrel - Sinclair ZX Spectrum Basic source code generator\"]]\n"
           "[[\"comment\",\"; tapelist " LYSTREL_VERSION
           " - lists every BASIC program of a tape or other image as it is stored\"]]\n"
           "[[\"comment\",\";\"]]\n"
           "[[\"comment\",\"; generated from a tape file named: \\\"" + name + "\\\"\"]]\n"
           "[[\"comment\",\";\"]]\n";
}

// The item of a block graphic: its quarters drawn in ink, its character.
std::string block_item(std::string const& quarters, std::string const& character,
                       std::string const& classes = "ink-0 paper-7")
{
    // The quarters follow "block" with nothing between, so they must be empty or start with a
    // blank: " top-left" gives "block top-left ink-0 paper-7", and the empty string, for 0x80,
    // gives "block ink-0 paper-7". The item comes without commas around it; callers put those in.
    return "[\"block" + quarters + " " + classes + "\",\"" + character + "\"]";
}

// The expected items start inside a string that is still open, that of the line number. Text drawn
// in the starting colours therefore begins at once, as in A"], while a case whose first output is
// a mark, a graphic or a change of colour begins with "] to close the number's item first. The
// bracket that closes the line is left to the test.
struct ViewCase {
    char const* what;
    std::string text; // the line text after line 10's number and length, without its end
    std::string items; // the rest of the line's items, from the end of "   10"
};

// One fixture for the suites of single lines: characters, colours, controls and escapes all go
// through the same comparison, so a change to the expected frame moves all of them together.
class LineView : public testing::TestWithParam<ViewCase> {};

TEST_P(LineView, DrawsTheLineAsTheSpectrumDoes)
{
    auto const& c = GetParam();
    std::string const line = basic_line(10, c.text);
    // The line number is set right in five places, hence three blanks before 10, and is drawn in
    // ink 0 on paper 7, since no control code has been met before it.
    std::string const expected = R"([["ink-0 paper-7","   10)" + c.items + "]\n";
    EXPECT_EQ(view_of(program_tape(line)), preamble_view("TEST") + expected);
}

// Each case's items go on from the number field's run, after its text.
INSTANTIATE_TEST_SUITE_P(
    Characters, LineView,
    testing::Values(
        ViewCase{"printable characters as stored, quotes and backslashes escaped", "a\"\\}~", R"(a\"\\}~"])"},
        ViewCase{"the up arrow, pound and copyright signs", bytes({0x5E, 0x60, 0x7F}), "\u2191\u00A3\u00A9\"]"},
        ViewCase{"block graphics as quadrants, each an item naming its quarters in ink",
                 bytes({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F}),
                 "\"]," + block_item("", " ") + "," + block_item(" top-right", "\u259D") + "," +
                     block_item(" top-left", "\u2598") + "," + block_item(" top-left top-right", "\u2580") + "," +
                     block_item(" bottom-right", "\u2597") + "," + block_item(" top-right bottom-right", "\u2590") +
                     "," + block_item(" top-left bottom-right", "\u259A") + "," +
                     block_item(" top-left top-right bottom-right", "\u259C") + "," +
                     block_item(" bottom-left", "\u2596") + "," + block_item(" top-right bottom-left", "\u259E") + "," +
                     block_item(" top-left bottom-left", "\u258C") + "," +
                     block_item(" top-left top-right bottom-left", "\u259B") + "," +
                     block_item(" bottom-left bottom-right", "\u2584") + "," +
                     block_item(" top-right bottom-left bottom-right", "\u259F") + "," +
                     block_item(" top-left bottom-left bottom-right", "\u2599") + "," +
                     block_item(" top-left top-right bottom-left bottom-right", "\u2588")},
        ViewCase{"a block graphic in the colours of the text", bytes({0x10, 0x02, 0x41, 0x8F, 0x42}),
                 R"("],["ink-2 paper-7","A"],)" +
                     block_item(" top-left top-right bottom-left bottom-right", "\u2588", "ink-2 paper-7") +
                     R"(,["ink-2 paper-7","B"])"},
        ViewCase{"user-defined graphics A and U, each an item of its own", bytes({0x90, 0xA4}),
                 R"("],["udg ink-0 paper-7","A","user-defined graphic A"],["udg ink-0 paper-7","U","user-defined graphic U"])"},
        ViewCase{"keywords with their blanks", bytes({0xF5, 0xC5}), " PRINT  OR \"]"},
        ViewCase{"a number's hidden form draws nothing", bytes({0x31, 0x0E, 0x00, 0x00, 0x01, 0x00, 0x00}), "1\"]"}),
    CaseName());

// A new item starts only where the classes change: INK 9 on paper 7 works out as ink 0, so A stays
// in the number's item. For colour 9 the cases expect 0 against 5, 6 or 7 and 7 against 0, 1 or 2.
// With INK 9 and PAPER 9 both set, the paper is settled first, against the permanent ink 0, giving
// 7, and then the ink against that 7, giving 0. INVERSE swaps last, after the contrast: PAPER 1
// with INK 9 gives ink 7, drawn as ink-1 paper-7.
INSTANTIATE_TEST_SUITE_P(
    Colours, LineView,
    testing::Values(
        ViewCase{"INK and PAPER colour what follows", bytes({0x41, 0x10, 0x02, 0x42, 0x11, 0x05, 0x43}),
                 R"(A"],["ink-2 paper-7","B"],["ink-2 paper-5","C"])"},
        ViewCase{"BRIGHT and FLASH add to the colours", bytes({0x13, 0x01, 0x41, 0x12, 0x01, 0x42, 0x13, 0x00, 0x43}),
                 R"("],["ink-0 paper-7 bright","A"],["ink-0 paper-7 bright flash","B"],["ink-0 paper-7 flash","C"])"},
        ViewCase{"INVERSE swaps ink and paper", bytes({0x10, 0x01, 0x14, 0x01, 0x41}), R"("],["ink-7 paper-1","A"])"},
        ViewCase{"OVER draws nothing different", bytes({0x15, 0x01, 0x41}), "A\"]"},
        ViewCase{"INK 9 contrasts with a light paper, PAPER 9 with a dark ink",
                 bytes({0x11, 0x06, 0x10, 0x09, 0x41, 0x10, 0x01, 0x11, 0x09, 0x42}),
                 R"("],["ink-0 paper-6","A"],["ink-1 paper-7","B"])"},
        ViewCase{"INK 9 is worked out for each character, against the paper set after it",
                 bytes({0x10, 0x09, 0x41, 0x11, 0x01, 0x42, 0x11, 0x05, 0x43}),
                 R"(A"],["ink-7 paper-1","B"],["ink-0 paper-5","C"])"},
        ViewCase{"PAPER 9 is worked out for each character, against the ink set after it",
                 bytes({0x11, 0x09, 0x41, 0x10, 0x06, 0x42, 0x10, 0x02, 0x43}),
                 R"(A"],["ink-6 paper-0","B"],["ink-2 paper-7","C"])"},
        ViewCase{"INK 9 with PAPER 9: the paper against the screen's ink, the ink against that paper",
                 bytes({0x10, 0x06, 0x11, 0x09, 0x41, 0x10, 0x09, 0x42}), R"("],["ink-6 paper-0","A"],["ink-0 paper-7","B"])"},
        ViewCase{"INVERSE swaps the colours INK 9 gives", bytes({0x11, 0x01, 0x10, 0x09, 0x14, 0x01, 0x41}),
                 R"("],["ink-1 paper-7","A"])"},
        ViewCase{"INK 8 and PAPER 8 take the permanent colours, other values leave them",
                 bytes({0x10, 0x02, 0x11, 0x05, 0x41, 0x10, 0x08, 0x11, 0x08, 0x42, 0x10, 0x0A, 0x11, 0xFF, 0x43}),
                 R"("],["ink-2 paper-5","A"],["ink-0 paper-7","BC"])"},
        ViewCase{"BRIGHT 8 and FLASH 8 take the permanent off, other values leave them",
                 bytes({0x13, 0x01, 0x12, 0x01, 0x41, 0x13, 0x08, 0x42, 0x12, 0x08, 0x43, 0x13, 0x01, 0x13, 0x02, 0x44}),
                 R"("],["ink-0 paper-7 bright flash","A"],["ink-0 paper-7 flash","B"],["ink-0 paper-7","C"],)"
                 R"(["ink-0 paper-7 bright","D"])"},
        ViewCase{"INVERSE 8 leaves INVERSE as it is", bytes({0x14, 0x01, 0x14, 0x08, 0x41}), R"("],["ink-7 paper-0","A"])"},
        ViewCase{"ink and paper of one colour: hidden", bytes({0x10, 0x07, 0x41}),
                 R"("],["ink-7 paper-7 hidden","A"])"},
        ViewCase{"a keyword code taken as an operand draws nothing", bytes({0x10, 0xF5, 0x41}), "A\"]"}),
    CaseName());

// A mark has empty text and its description as a third element. TAB's operands are low byte first:
// 0C 01 is 12 + 256 = 268, and 268 mod 32 gives tab-12; 28 00 is 40, giving tab-8. TAB, comma and
// cursor right carry the colours in force, while AT and cursor left do not. A TAB short of an
// operand loses both its column class and its colours, as it prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Controls, LineView,
    testing::Values(
        ViewCase{"AT and TAB take two operands, shown as a mark, TAB's naming its column of 32",
                 bytes({0x16, 0x05, 0x03, 0x17, 0x0C, 0x01, 0x41, 0x17, 0x28, 0x00}),
                 R"("],["mark","","AT 5,3"],["mark tab-12 ink-0 paper-7","","TAB 268"],["ink-0 paper-7","A"],)"
                 R"(["mark tab-8 ink-0 paper-7","","TAB 40"])"},
        ViewCase{"comma and the cursor's left and right are marks of their moves, those that print in the colours",
                 bytes({0x06, 0x08, 0x11, 0x02, 0x13, 0x01, 0x09}),
                 R"("],["mark comma ink-0 paper-7","","comma"],["mark left","","cursor left"],)"
                 R"(["mark right ink-0 paper-2 bright","","cursor right"])"},
        ViewCase{"the other control codes are question marks that name the code",
                 bytes({0x00, 0x05, 0x07, 0x0A, 0x0B, 0x0C, 0x0F, 0x18, 0x1F}),
                 R"("],["ink-0 paper-7","?","control code 00"],["ink-0 paper-7","?","control code 05"],)"
                 R"(["ink-0 paper-7","?","control code 07"],["ink-0 paper-7","?","control code 0A"],)"
                 R"(["ink-0 paper-7","?","control code 0B"],["ink-0 paper-7","?","control code 0C"],)"
                 R"(["ink-0 paper-7","?","control code 0F"],["ink-0 paper-7","?","control code 18"],)"
                 R"(["ink-0 paper-7","?","control code 1F"])"},
        ViewCase{"a question mark in the colours of the text", bytes({0x10, 0x02, 0x11, 0x06, 0x07}),
                 R"("],["ink-2 paper-6","?","control code 07"])"},
        ViewCase{"a number form between a control and its operand is skipped",
                 bytes({0x10, 0x0E, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x41}), R"("],["ink-2 paper-7","A"])"},
        ViewCase{"an AT that the line ends inside shows what it got", bytes({0x16, 0x05}),
                 R"("],["mark","","AT 5"])"},
        ViewCase{"a TAB that the line ends inside moves nothing", bytes({0x17, 0x05}),
                 R"("],["mark","","TAB 5"])"}),
    CaseName());

TEST(ProgramView, CarriesTheAttributesIntoTheNextLinesAndTakesA13InsideALineAsAnOperand)
{
    // INK 2, then an AT whose row operand is 13, which the line's length
    // shows is not its end; the next lines are red, their numbers too,
    // until INK 0.
    std::string const program = basic_line(10, bytes({0x10, 0x02, 0x41, 0x16, 0x0D})) + basic_line(20, "B") +
                                basic_line(30, bytes({0x43, 0x10, 0x00, 0x44}));
    // The newline stands in an ordinary literal beside each raw one, because a raw string would
    // keep the backslash and the n as two characters.
    EXPECT_EQ(view_of(program_tape(program)),
              preamble_view("TEST") +
                  R"([["ink-0 paper-7","   10"],["ink-2 paper-7","A"],["mark","","AT 13"]])" "\n"
                  R"([["ink-2 paper-7","   20B"]])" "\n"
                  R"([["ink-2 paper-7","   30C"],["ink-0 paper-7","D"]])" "\n");
}

TEST(ProgramView, StartsEachProgramInThePermanentAttributes)
{
    // INK 2, PAPER 1, BRIGHT 1, FLASH 1 and INVERSE 1 in the first program.
    std::string const tape =
        program_tape(basic_line(10, bytes({0x10, 0x02, 0x11, 0x01, 0x13, 0x01, 0x12, 0x01, 0x14, 0x01}))) +
        program_tape(basic_line(20, "B"));
    EXPECT_EQ(view_of(tape), preamble_view("TEST") + R"([["ink-0 paper-7","   10"]])" "\n" +
                                 preamble_view("TEST") + R"([["ink-0 paper-7","   20B"]])" "\n");
}

// Bytes that the walk passes on as escapes where they are no line end and
// no number form.
INSTANTIATE_TEST_SUITE_P(
    Escapes, LineView,
    testing::Values(ViewCase{"ENTER inside a line is a mark", bytes({0x41, 0x0D, 0x42}),
                             R"(A"],["mark","","ENTER"],["ink-0 paper-7","B"])"},
                    ViewCase{"ENTER as an operand is one", bytes({0x16, 0x0D, 0x0D}), R"("],["mark","","AT 13,13"])"},
                    ViewCase{"a number marker that is no number form is a question mark", bytes({0x41, 0x0E, 0x42}),
                             R"(A"],["ink-0 paper-7","?","control code 0E"],["ink-0 paper-7","B"])"}),
    CaseName());

// The newline in the name ends the comment item and its line, and the rest of the name opens a
// comment line of its own, without a leading semicolon. The quote and byte 0x01 are escaped for
// JSON. Byte 0xA3 becomes U+00A3, the code point of the same value, unlike line text, where the
// pound sign is byte 0x60.
TEST(ProgramView, ShowsTheNameAsTheTextDoesWithItsNewlinesAsLineEnds)
{
    std::string const tape = header_block(bytes({'a', '"', 0x0A, 0x01, 0xA3})) + data_block("");
    EXPECT_EQ(view_of(tape), preamble_view("a\\\"\"]]\n[[\"comment\",\"\\u0001\u00A3"));
}

// The view has a line for each line of the text, its comment lines
// included, for a listing that the data block ends inside a line of.
TEST(ProgramView, HasTheLinesOfTheText)
{
    std::string const tape = header_block("one") + data_block(bytes({0x00, 0x0A, 0x09, 0x00, 0x41})) +
                             header_block("two") + data_block(basic_line(20, "B") + bytes({0x00}));
    // The same tape through the text walker, as the measure for the view.
    std::string const text = convert_in_memory(tape, list_every_program<std::FILE>).listing;
    EXPECT_EQ(view_of(tape), preamble_view("one") + R"([["ink-0 paper-7","   10A"]])" "\n" +
                                 preamble_view("two") + R"([["ink-0 paper-7","   20B"]])" "\n" +
                                 R"([["comment","; 1 byte follows the last line"]])" "\n");
    // Both listings are spelled out rather than derived from each other, so a line added to one
    // has to be added to the other's expectation as well.
    EXPECT_EQ(text, tapelist_preamble("one") + "   10A\n" + tapelist_preamble("two") + "   20B\n; 1 byte follows the last line\n");
}

} // namespace
