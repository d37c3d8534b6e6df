// tapelist's search of a tape for its programs, on memory streams: which
// programs it lists, what it says of the rest, and its status. A program
// of whole lines, saved with no autostart line and no variables, lists as
// lystrel lists the tape from that program's header on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "tapelist/every_program.hpp"
#include "tzx_bytes.hpp"

namespace {

// A header block of `type` (0 a program, 1 and 2 arrays, 3 code) named
// `name`, its length first.
std::string header_of_type(int type, std::string_view name)
{
    std::string block = header_block(name);
    // Offsets 0 and 1 are the block length and 2 is the flag, so the type is at 3. The checksum is
    // not worked out anew. The name may have ten characters at most, since header_block pads it by
    // 10 minus its size.
    block[3] = static_cast<char>(type);
    return block;
}

// Lines whose ends fall on the data block's end, and programs that end
// inside a line: in a line header that starts at the body's last byte, and
// in a number form that starts there.
std::string const first_program = bytes({0x00, 0x0A, 0x05, 0x00, 0xF5, 0x22, 0x41, 0x22, 0x0D});
std::string const second_program = bytes({0x00, 0x14, 0x02, 0x00, 0xFB, 0x0D, 0x00, 0x1E, 0x02, 0x00, 0xE2, 0x0D});
// Ten bytes: a whole line of nine, then what could be the high byte of another line number. The
// byte after it in the data block is the checksum, which must not be read as the rest of that
// number.
std::string const ends_in_line_header = first_program + bytes({0x00});
// The line's length says 7 but three bytes of text are there. The five bytes of the number form
// would have to come from the checksum and the next block, so 0x0E is shown as a byte of the text
// instead.
std::string const ends_in_number = bytes({0x00, 0x0A, 0x07, 0x00, 0xEC, 0x31, 0x0E});

// A REM line that fills the longest data block there can be, 65,535 bytes
// with its flag and checksum.
std::string const longest_program = basic_line(10, "\xEA" + std::string(65533 - 6, 'A'));

// Two blocks on the tape, as are game and code. The block numbers in the messages follow from
// this: after loader, the header of game is block 3 and its data block 4.
std::string const loader = header_block("loader") + data_block(first_program);
std::string const game = header_block("game") + data_block(second_program);
std::string const code = header_of_type(3, "screen") + tap_block(bytes({0xFF, 0x00, 0x40, 0x12}));
// Expected too where a block does follow but cannot hold the program: another header, an empty
// block, or one whose flag is not FF.
std::string const left_out_line = "Program \"game\" left out: no data block follows its header\n";
std::string const none_line = "No BASIC program on this tape\n";
// Stands in place of both the plain message about block 1 and none_line, so the cases cut inside
// the first block of a TAP expect this line alone.
std::string const maybe_no_tape_line =
    "Input ends inside block 1: it is cut short, or it is not a file that tapelist reads\n";

struct SearchCase {
    char const* what;
    std::string tape;
    // For each program listed, the tape from its header on, as lystrel
    // would be given it.
    std::vector<std::string> listed;
    // 0 if nothing was left out or cut, 6 if something was left out but a program was listed, 13
    // if the input is cut or no program was listed. 13 takes precedence over 6.
    int status;
    // Compared as one string, so the order counts: the line about a cut comes before that of the
    // program it leaves out, and none_line is last.
    std::string messages;
};

// The result's tap member holds whatever the run wrote as output, which here is a listing and not
// a tape image.
TzxRun list_in_memory(std::string const& tape)
{
    return with_messages([&] { return convert_in_memory(tape, list_every_program<std::FILE>); });
}

class ProgramSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(ProgramSearch, ListsEachProgramItFinds)
{
    auto const& c = GetParam();
    std::string expected;
    // Each entry is a tape that starts at the header of the program wanted, and lystrel's listing
    // of it stands for that one program. For loader + game + loader the entries are therefore the
    // whole tape, the tape from game on, and the last loader. An empty list expects no output, not
    // even a preamble.
    for (auto const& tape : c.listed)
        expected += as_tapelist(convert_in_memory(tape).listing);
    auto const run = list_in_memory(c.tape);
    EXPECT_EQ(run.tap, expected);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.messages, c.messages);
    // The search has to go on to the end after the last program it lists, and also when it finds
    // none.
    EXPECT_EQ(run.bytes_read, static_cast<long>(c.tape.size())) << "the whole tape is read";
}

// The near misses differ from a program header in one respect: FF 00 and 17 blanks make the right
// 19 bytes but have the wrong flag, and the header with an x added has 20 bytes. A header that
// ends the wait for a data block is itself looked at as a header, so loader is still listed after
// game is left out. Names stop at a zero byte, and ten blanks are shown as one.
INSTANTIATE_TEST_SUITE_P(
    Tap, ProgramSearch,
    testing::Values(
        SearchCase{"a tape of one program lists as lystrel lists it", loader, {loader}, 0, ""},
        SearchCase{"every program in tape order", loader + game + loader, {loader + game + loader, game + loader, loader}, 0, ""},
        SearchCase{"code, arrays and headerless blocks are passed over",
                   code + loader + header_of_type(1, "numbers") + tap_block(bytes({0xFF, 1, 2})) +
                       tap_block(bytes({0xFF, 0xAA})) + game,
                   {loader + header_of_type(1, "numbers") + tap_block(bytes({0xFF, 1, 2})) +
                        tap_block(bytes({0xFF, 0xAA})) + game,
                    game},
                   0, ""},
        SearchCase{"a data block after a code header is not a program",
                   header_of_type(3, "x") + data_block(first_program) + game, {game}, 0, ""},
        SearchCase{"a headerless block of a header's length is no program header",
                   tap_block(bytes({0xFF, 0x00}) + std::string(17, '\x20')) + data_block(first_program) + game,
                   {game}, 0, ""},
        SearchCase{"a header block of another length is no program header",
                   tap_block(header_block("long").substr(2) + "x") + data_block(first_program) + game, {game},
                   0, ""},
        SearchCase{"the longest block a TAP can hold, then another program",
                   header_block("longest") + data_block(longest_program) + game,
                   {header_block("longest") + data_block(longest_program) + game, game}, 0, ""},
        SearchCase{"a data block of the flag alone lists its preamble",
                   header_block("empty") + tap_block(bytes({0xFF})) + game,
                   {header_block("empty") + tap_block(bytes({0xFF})) + game, game}, 0, ""},
        SearchCase{"a header followed by a header is left out", header_block("game") + loader, {loader}, 6,
                   left_out_line},
        SearchCase{"a header followed by an empty block is left out",
                   header_block("game") + tap_block("") + loader, {loader}, 6, left_out_line},
        SearchCase{"a header followed by a block whose flag is not FF is left out",
                   header_block("game") + tap_block(bytes({0x00, 0x0A})) + loader, {loader}, 6, left_out_line},
        SearchCase{"a header at the end of the tape is left out", loader + header_block("game"), {loader + header_block("game")},
                   6, left_out_line},
        SearchCase{"a left-out name is shown as the preamble shows it",
                   header_block("MY PROG") + header_block("          ") + header_block(std::string("ab\0cd", 5)) +
                       header_block(std::string("\0ab", 3)) + loader,
                   {loader}, 6,
                   "Program \"MY PROG\" left out: no data block follows its header\n"
                   "Program \" \" left out: no data block follows its header\n"
                   "Program \"ab\" left out: no data block follows its header\n"
                   "Program \"\" left out: no data block follows its header\n"},
        SearchCase{"a tape with no program", code, {}, 13, none_line},
        SearchCase{"an empty input", "", {}, 13, none_line},
        SearchCase{"only programs left out", header_block("game"), {}, 13, left_out_line + none_line},
        SearchCase{"a TAP that starts as the TZX signature does",
                   [] {
                       // Its first block's length is "ZX", 0x585A bytes.
                       std::string data = "Tape!x";
                       // The input begins ZXTape! like a TZX, but an x stands where the signature
                       // has 0x1A, so it has to be read as a TAP. Z and X are 0x5A and 0x58, low
                       // byte first, and the data must have exactly that size for loader to start
                       // at the next block.
                       data.resize(0x585A, '\x11');
                       return "ZX" + data + loader;
                   }(),
                   {loader}, 0, ""}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    CutTap, ProgramSearch,
    testing::Values(
        SearchCase{"a data block cut inside its data lists what is there",
                   loader + header_block("game") + data_block(second_program).substr(0, 9),
                   {loader + header_block("game") + data_block(second_program).substr(0, 9),
                    header_block("game") + data_block(second_program).substr(0, 9)},
                   13, "Input ends inside block 4\n"},
        SearchCase{"a data block cut before its flag leaves the program out",
                   loader + header_block("game") + data_block(second_program).substr(0, 2),
                   {loader + header_block("game") + data_block(second_program).substr(0, 2)}, 13,
                   "Input ends inside block 4\n" + left_out_line},
        SearchCase{"a data block cut inside its length leaves the program out",
                   loader + header_block("game") + data_block(second_program).substr(0, 1),
                   {loader + header_block("game") + data_block(second_program).substr(0, 1)}, 13,
                   "Input ends inside block 4\n" + left_out_line},
        SearchCase{"a header cut short is no program", loader + header_block("game").substr(0, 12),
                   {loader + header_block("game").substr(0, 12)}, 13, "Input ends inside block 3\n"},
        SearchCase{"a tape cut inside its first block may be no tape", header_block("game").substr(0, 1), {}, 13,
                   maybe_no_tape_line},
        SearchCase{"a text file is read as a tape cut inside its first block",
                   "root:x:0:0:root:/root:/bin/sh\n", {}, 13, maybe_no_tape_line},
        SearchCase{"a cut tape with no program after its first block", code + header_block("game").substr(0, 5),
                   {}, 13, "Input ends inside block 3\n" + none_line}),
    CaseName());

// The lines tzx2tap writes for a block it leaves out and for a cut input.
std::string const turbo_left_out = "Block 2 left out: ID 11, turbo speed data of 70000 bytes, "
                                   "is longer than a TAP block can be\n";

// substr(2) drops the TAP length, since a TZX block carries its own. An empty data block still
// comes between a header and its data, so game is left out. The turbo block of 70000 bytes, more
// than the 65535 a TAP length can give, does not: loader's data is still joined to its header and
// the status is 6 for the block alone. Messages count TZX blocks from 1 and give their IDs in
// hexadecimal.
INSTANTIATE_TEST_SUITE_P(
    Tzx, ProgramSearch,
    testing::Values(
        SearchCase{"a TZX lists as the TAP image tzx2tap makes of it",
                   tzx_from_tap(loader + code + game, text_description("side A")),
                   {loader + code + game, game}, 0, ""},
        SearchCase{"turbo and pure data blocks hold programs too",
                   tzx_image(turbo_speed_data(header_block("loader").substr(2)) +
                             pure_data(data_block(first_program).substr(2))),
                   {loader}, 0, ""},
        SearchCase{"an empty TZX data block leaves the program before it out, and the search goes on",
                   tzx_image(standard_speed_data(header_block("game").substr(2)) + standard_speed_data("") +
                             standard_speed_data(header_block("loader").substr(2)) +
                             standard_speed_data(data_block(first_program).substr(2))),
                   {loader}, 6, left_out_line},
        SearchCase{"a TZX block left out is reported as tzx2tap reports it",
                   tzx_image(standard_speed_data(header_block("loader").substr(2)) +
                             turbo_speed_data(std::string(70000, '\x11')) +
                             standard_speed_data(data_block(first_program).substr(2))),
                   {loader}, 6, turbo_left_out},
        SearchCase{"a TZX cut inside a data block lists what is there",
                   tzx_from_tap(loader) + standard_speed_header(100) + "abc", {loader + tap_block("abc")}, 13,
                   "Input ends inside block 3 (ID 10)\n"},
        SearchCase{"a TZX cut inside a data block after a header",
                   tzx_from_tap(loader + header_block("game")) + standard_speed_header(100), {loader + header_block("game") + bytes({100, 0})}, 13,
                   "Input ends inside block 4 (ID 10)\n" + left_out_line},
        SearchCase{"a TZX cut inside a block with no tape data", tzx_from_tap(loader) + pure_tone(2168, 3).substr(0, 3),
                   {loader}, 13, "Input ends inside block 3 (ID 12)\n"},
        SearchCase{"a cut outweighs a TZX block left out",
                   tzx_image(turbo_speed_data(std::string(70000, '\x11'))) + standard_speed_header(5),
                   {}, 13, "Block 1 left out: ID 11, turbo speed data of 70000 bytes, is longer than a TAP block can be\n"
                   "Input ends inside block 2 (ID 10)\n" + none_line},
        SearchCase{"a TZX cut inside its version", tzx_header().substr(0, 9), {}, 13,
                   "Input ends inside the TZX header\n" + none_line},
        SearchCase{"a TZX with no data block", tzx_image(pause_or_stop(0)), {}, 13, none_line}),
    CaseName());

// A program that ends inside a line header or a number form: the search
// goes on after its data block, never into it.
TEST(ProgramSearchOutput, FindsTheNextProgramAfterOneThatEndsInsideALine)
{
    auto const run = list_in_memory(header_block("one") + data_block(ends_in_line_header) + header_block("two") +
                                    data_block(ends_in_number) + game);
    // The first two listings are written out, because comparing with lystrel is meant for programs
    // of whole lines. Had the search read on into the checksum or the next header, the preamble of
    // two or of game would be missing or out of place.
    EXPECT_EQ(run.tap, tapelist_preamble("one") + "   10 PRINT \"A\"\n; 1 byte follows the last line\n" + tapelist_preamble("two") +
                           "   10 GO TO 1`0e;\n" + as_tapelist(convert_in_memory(game).listing));
    // Neither a byte left after the last line nor a line that runs past its program counts as a
    // failure.
    EXPECT_EQ(run.status, 0);
}

} // namespace
