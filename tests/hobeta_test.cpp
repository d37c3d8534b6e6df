// tapelist's listing of Hobeta files, on memory streams: a BASIC file
// lists exactly as a TR-DOS disk's BASIC file with that entry does, a file
// of another type lists nothing, and a cut file lists what it holds; and
// how a Hobeta file is told from a tape by its content alone.

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "hobeta_bytes.hpp"
#include "tapelist/every_program.hpp"

namespace {

TzxRun list_in_memory(std::string const& input)
{
    return with_messages([&] { return convert_in_memory(input, list_every_program<std::FILE>); });
}

// BORDER 1: GO TO 10, saved with its variables: x = 7 and its
// autostart line after the bytes 80 AA, as TR-DOS saves it.
std::string const loop = basic_line(10, "\xE7" "1") + basic_line(20, "\xEC" "10");
std::string const loop_variables = bytes({0x78, 0x00, 0x00, 0x07, 0x00, 0x00, 0x80});
long const loop_length = static_cast<long>(loop.size());
long const loop_saved = static_cast<long>((loop + loop_variables).size());
DiskFile const loop_file{"loop", 'B', loop_saved, loop_length, with_autostart(loop + loop_variables, 10)};
// A REM line of machine code over three sectors.
std::string const rem_program = basic_line(1, "\xEA" + std::string(700, '\xC9'));
long const rem_length = static_cast<long>(rem_program.size());
DiskFile const rem_file{"machine", 'B', rem_length, rem_length, rem_program};
DiskFile const screen_file{"screen", 'C', 16384, 6912, std::string(6912, '\x0F')};

std::string const cut_line = "Hobeta file ends inside program ";
std::string const no_basic_line = "No BASIC program in this Hobeta file\n";

struct HobetaCase {
    char const* what;
    std::string file;
    // The TRD image whose listing the file's is, or none where nothing is
    // listed.
    std::string disk;
    int status;
    std::string messages;
};

class HobetaListing : public testing::TestWithParam<HobetaCase> {};

TEST_P(HobetaListing, ListsAsTheDiskFileOfItsEntry)
{
    auto const& c = GetParam();
    auto const run = list_in_memory(c.file);
    EXPECT_EQ(run.tap, c.disk.empty() ? "" : list_in_memory(c.disk).tap);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.messages, c.messages);
    EXPECT_EQ(run.bytes_read, static_cast<long>(c.file.size())) << "the whole file is read";
}

INSTANTIATE_TEST_SUITE_P(
    Files, HobetaListing,
    testing::Values(
        HobetaCase{"a BASIC file with its variables and autostart line", hobeta_file(loop_file),
                   trd_image({loop_file}), 0, ""},
        HobetaCase{"a BASIC file of several sectors", hobeta_file(rem_file), trd_image({rem_file}), 0, ""},
        HobetaCase{"a whole file whose checksum does not hold, told by its shape", hobeta_file(loop_file, 1),
                   trd_image({loop_file}), 0, ""},
        HobetaCase{"B larger than A: the program ends with the first A bytes",
                   hobeta_file({"loader", 'B', loop_length, 0xFFFF, loop + "more"}),
                   trd_image({{"loader", 'B', loop_length, 0xFFFF, loop + "more"}}), 0, ""},
        HobetaCase{"A more than its sectors hold: what they hold, with no message",
                   hobeta_file({"loop", 'B', 1000, loop_length, loop, 1}), trd_image({{"loop", 'B', 1000, loop_length, loop, 1}}),
                   0, ""},
        HobetaCase{"a code file", hobeta_file(screen_file), "", 13, no_basic_line},
        HobetaCase{"a data file", hobeta_file({"table", 'D', 5, 0x8100, "12345"}), "", 13, no_basic_line}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Cut, HobetaListing,
    testing::Values(
        HobetaCase{"inside its program: what it holds, then the message", hobeta_file(rem_file).substr(0, 17 + 300),
                   trd_image({rem_file}, 4096 + 300), 13, cut_line + "\"machine\"\n"},
        HobetaCase{"a byte inside its program", hobeta_file(loop_file).substr(0, 17 + loop_saved - 1),
                   trd_image({loop_file}, 4096 + loop_saved - 1), 13, cut_line + "\"loop\"\n"},
        HobetaCase{"after its header", hobeta_file(loop_file).substr(0, 17), trd_image({loop_file}, 4096), 13,
                   cut_line + "\"loop\"\n"},
        HobetaCase{"inside its last sector, past its program and autostart line: whole",
                   hobeta_file(loop_file).substr(0, 17 + loop_saved + 4), trd_image({loop_file}), 0, ""},
        HobetaCase{"a code file", hobeta_file(screen_file).substr(0, 17 + 1000), "", 13, no_basic_line}),
    CaseName());

// A Hobeta file is one by its shape, or where it is cut by its checksum:
// told as one, not as a tape, when it holds no BASIC, by what is said on
// standard error.
struct HobetaIdCase {
    char const* what;
    std::string input;
    std::string messages;
};

class HobetaId : public testing::TestWithParam<HobetaIdCase> {};

TEST_P(HobetaId, TellsAHobetaFileFromATape)
{
    auto const& c = GetParam();
    auto const run = list_in_memory(c.input);
    EXPECT_EQ(run.tap, "");
    EXPECT_EQ(run.status, 13);
    EXPECT_EQ(run.messages, c.messages);
}

std::string const screen = hobeta_file(screen_file);
std::string const no_tape_line = "Input ends inside block 1: it is cut short, or it is not a file that tapelist reads\n";

INSTANTIATE_TEST_SUITE_P(
    Ids, HobetaId,
    testing::Values(
        HobetaIdCase{"a whole file", screen, no_basic_line},
        HobetaIdCase{"a whole file whose checksum does not hold", hobeta_file(screen_file, 1), no_basic_line},
        HobetaIdCase{"a cut file whose checksum holds", screen.substr(0, 17), no_basic_line},
        HobetaIdCase{"a cut file whose checksum does not hold is none", hobeta_file(screen_file, 1).substr(0, 1000),
                     no_tape_line},
        HobetaIdCase{"a cut file whose checksum is one short is none", hobeta_file(screen_file, -1).substr(0, 1000),
                     no_tape_line},
        HobetaIdCase{"a byte longer than its sectors is none", screen + "x", no_tape_line},
        HobetaIdCase{"byte 13 not 0 is none", screen.substr(0, 13) + '\x01' + screen.substr(14), no_tape_line},
        HobetaIdCase{"a sector count of 0 is none", hobeta_file({"empty", 'C', 0, 0, "", 0}), no_tape_line},
        HobetaIdCase{"one that starts with 13 00 is none",
                     hobeta_file({std::string("\x13\x00" "screen", 8), 'C', 16384, 6912, std::string(6912, '\x0F')}),
                     "Input ends inside block 3\nNo BASIC program on this tape\n"},
        HobetaIdCase{"shorter than its header is none", screen.substr(0, 16), no_tape_line}),
    CaseName());

// A TAP image whose bytes have a Hobeta file's shape, its first block
// headerless, is a tape all the same, as it holds a program.
TEST(HobetaShapedTape, ListsAsATape)
{
    std::string const tape = program_tape(loop);
    // 0 at byte 13 and 1 at byte 14, within the headerless block's data,
    // and 17 + 256 bytes in all.
    std::string data = "\xFF" + std::string(17 + 256 - 2 - 1 - tape.size(), '\0');
    data[14 - 2] = '\x01';
    std::string const input = tap_block(data) + tape;
    ASSERT_EQ(input.size(), 17U + 256);
    auto const run = list_in_memory(input);
    EXPECT_EQ(run.tap, list_in_memory(tape).tap);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, "");
}

} // namespace
