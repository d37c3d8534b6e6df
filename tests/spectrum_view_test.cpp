// The page's view of a listing as the Spectrum draws it: the items each
// line of line text becomes, from the same walk as the text listing.

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "tape_bytes.hpp"
#include "tapelist/every_program.hpp"
#include "view/spectrum_view.hpp"

namespace {

std::string view_of(std::string const& tape)
{
    return convert_in_memory(tape, draw_every_program).listing;
}

// The view's preamble lines, for a tape named `name` as JSON shows it.
std::string preamble_view(std::string const& name)
{
    return "[[\"comment\",\"; lystrel - Sinclair ZX Spectrum Basic source code generator\"]]\n"
           "[[\"comment\",\"; lystrel " LYSTREL_VERSION
           " - turns the BASIC program of a TAP tape image into a text listing\"]]\n"
           "[[\"comment\",\";\"]]\n"
           "[[\"comment\",\"; generated from a tape file named: \\\"" + name + "\\\"\"]]\n"
           "[[\"comment\",\";\"]]\n";
}

struct ViewCase {
    char const* what;
    std::string text; // the line text after line 10's number and length, without its end
    std::string items; // the rest of the line's items, from the end of "   10"
};

class LineView : public testing::TestWithParam<ViewCase> {};

TEST_P(LineView, DrawsTheLineAsTheSpectrumDoes)
{
    auto const& c = GetParam();
    std::string const line = basic_line(10, c.text);
    std::string const expected = R"([["ink-0 paper-7","   10)" + c.items + "]\n";
    EXPECT_EQ(view_of(program_tape(line)), preamble_view("TEST") + expected);
}

// Each case's items go on from the number field's run, after its text.
INSTANTIATE_TEST_SUITE_P(
    Characters, LineView,
    testing::Values(
        ViewCase{"printable characters as stored, quotes and backslashes escaped", "a\"\\}~", R"(a\"\\}~"])"},
        ViewCase{"the up arrow, pound and copyright signs", bytes({0x5E, 0x60, 0x7F}), "\u2191\u00A3\u00A9\"]"},
        ViewCase{"block graphics as quadrants",
                 bytes({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F}),
                 " \u259D\u2598\u2580\u2597\u2590\u259A\u259C\u2596\u259E\u258C\u259B\u2584\u259F\u2599\u2588\"]"},
        ViewCase{"user-defined graphics A and U, each an item of its own", bytes({0x90, 0xA4}),
                 R"("],["udg ink-0 paper-7","A","user-defined graphic A"],["udg ink-0 paper-7","U","user-defined graphic U"])"},
        ViewCase{"keywords with their blanks", bytes({0xF5, 0xC5}), " PRINT  OR \"]"},
        ViewCase{"a number's hidden form draws nothing", bytes({0x31, 0x0E, 0x00, 0x00, 0x01, 0x00, 0x00}), "1\"]"}),
    CaseName());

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
        ViewCase{"INK 8 and other values leave the colour as it is", bytes({0x10, 0x08, 0x41, 0x10, 0x0A, 0x42}),
                 "AB\"]"},
        ViewCase{"ink and paper of one colour: hidden", bytes({0x10, 0x07, 0x41}),
                 R"("],["ink-7 paper-7 hidden","A"])"},
        ViewCase{"a keyword code taken as an operand draws nothing", bytes({0x10, 0xF5, 0x41}), "A\"]"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Controls, LineView,
    testing::Values(
        ViewCase{"AT and TAB take two operands, shown as a mark", bytes({0x16, 0x05, 0x03, 0x17, 0x0C, 0x01, 0x41}),
                 R"("],["mark","","AT 5,3"],["mark","","TAB 268"],["ink-0 paper-7","A"])"},
        ViewCase{"the other control codes are marks", bytes({0x06, 0x08, 0x00, 0x1F}),
                 R"("],["mark","","comma"],["mark","","cursor left"],["mark","","control 00"],["mark","","control 1F"])"},
        ViewCase{"a number form between a control and its operand is skipped",
                 bytes({0x10, 0x0E, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x41}), R"("],["ink-2 paper-7","A"])"},
        ViewCase{"an AT that the line ends inside shows what it got", bytes({0x16, 0x05}),
                 R"("],["mark","","AT 5"])"}),
    CaseName());

TEST(ProgramView, StartsEachLineInBlackOnWhiteAndTakesA13InsideItAsAnOperand)
{
    // INK 2, then an AT whose row operand is 13, which the line's length
    // shows is not its end.
    std::string const program = basic_line(10, bytes({0x10, 0x02, 0x41, 0x16, 0x0D})) + basic_line(20, "B");
    EXPECT_EQ(view_of(program_tape(program)),
              preamble_view("TEST") +
                  R"([["ink-0 paper-7","   10"],["ink-2 paper-7","A"],["mark","","AT 13"]])" "\n"
                  R"([["ink-0 paper-7","   20B"]])" "\n");
}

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
    std::string const text = convert_in_memory(tape, list_every_program<std::FILE>).listing;
    EXPECT_EQ(view_of(tape), preamble_view("one") + R"([["ink-0 paper-7","   10A"]])" "\n" +
                                 preamble_view("two") + R"([["ink-0 paper-7","   20B"]])" "\n" +
                                 R"([["comment","; 1 byte follows the last line"]])" "\n");
    EXPECT_EQ(text, preamble("one") + "   10A\n" + preamble("two") + "   20B\n; 1 byte follows the last line\n");
}

} // namespace
