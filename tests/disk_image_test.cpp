// tapelist's listing of the BASIC files of TR-DOS disk images, TRD and
// SCL, on memory streams: which files it lists, what it says of the rest,
// and its status; and how it tells a disk image from a tape by content
// alone. Each BASIC file lists as tapelist lists a tape's program whose
// header says the file's name, A, autostart line and B, and whose data
// block holds the file's first A bytes: the images are full-sized, as
// TR-DOS writes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "disk_bytes.hpp"
#include "held_listing.hpp"
#include "tapelist/every_program.hpp"
#include "tzx_bytes.hpp"

namespace {

TzxRun list_in_memory(std::string const& input)
{
    return with_messages([&] { return convert_in_memory(input, list_every_program<std::FILE>); });
}

// tapelist's listing of the program of `tape`, a tape of one, as a disk
// file's: its name line says so.
std::string as_disk_file(std::string const& tape)
{
    std::string listing = list_in_memory(tape).tap;
    std::string const tape_line = "; generated from a tape file named: ";
    listing.replace(listing.find(tape_line), tape_line.size(), "; generated from a disk file named: ");
    return listing;
}

// A boot loader whose lines, as TR-DOS loaders' often do, end without a
// 0x0D: RANDOMIZE USR 15619: REM : LOAD "game".
std::string const boot = bytes({0x00, 0x0A, 0x0E, 0x00, 0xF9, 0xC0, 0x31, 0x35, 0x36, 0x31, 0x39, 0x3A, 0xEA, 0x3A,
                                0xEF, 0x22, 0x67, 0x22});
// PRINT "A": GO TO 10, and its variables: a = 5 and n$ = "HI".
std::string const game = basic_line(10, "\xF5\"A\"") + basic_line(20, "\xEC" "10");
std::string const game_variables = bytes({0x61, 0x00, 0x00, 0x05, 0x00, 0x00, 0x4E, 0x02, 0x00, 0x48, 0x49});
// A REM line of machine code that fills three sectors and more.
std::string const long_program = basic_line(1, "\xEA" + std::string(800, '\x3E'));
long const game_length = static_cast<long>(game.size());
long const saved_length = static_cast<long>((game + game_variables).size());
long const boot_length = static_cast<long>(boot.size());
long const long_length = static_cast<long>(long_program.size());

DiskFile const boot_file{"boot", 'B', boot_length, boot_length, with_autostart(boot, 10)};
DiskFile const game_file{"game", 'B', saved_length, game_length, with_autostart(game + game_variables, 20)};
DiskFile const code_file{"screen", 'C', 16384, 6912, std::string(6912, '\x55')};
DiskFile const long_file{"longname", 'B', long_length, long_length, long_program};

std::string const boot_tape = tape_of_program("boot", boot_length, 10, boot_length, boot);
std::string const game_tape = tape_of_program("game", saved_length, 20, game_length, game + game_variables);
std::string const long_tape = tape_of_program("longname", long_length, no_autostart, long_length, long_program);

// A TRD image whose catalogue ends after `files`, and whose entry `index`
// is then made the catalogue's end.
std::string trd_ended_at(std::vector<DiskFile> const& files, std::size_t index)
{
    std::string image = trd_image(files);
    image[index * 16] = '\0';
    return image;
}

std::string const ends_inside = "Disk image ends inside program ";
std::string const no_basic_line = "No BASIC program on this disk image\n";
std::string const catalogue_line = "Disk image ends inside its catalogue\n";

struct DiskCase {
    char const* what;
    std::string image;
    // For each BASIC file listed, the tape whose program it lists as.
    std::vector<std::string> listed;
    int status;
    std::string messages;
};

class DiskListing : public testing::TestWithParam<DiskCase> {};

TEST_P(DiskListing, ListsEachBasicFileOfTheCatalogue)
{
    auto const& c = GetParam();
    std::string expected;
    for (auto const& tape : c.listed)
        expected += as_disk_file(tape);
    expect_image_listed(c.image, expected, c.status, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Trd, DiskListing,
    testing::Values(
        DiskCase{"each BASIC file in catalogue order with its autostart line after 80 AA",
                 trd_image({boot_file, game_file}), {boot_tape, game_tape}, 0, ""},
        DiskCase{"catalogue order, not the order of the files on the disk",
                 trd_image({boot_file, game_file}, full_trd_size, {1, 0}), {boot_tape, game_tape}, 0, ""},
        DiskCase{"a file of eight letters, its sectors all filled",
                 trd_image({long_file}), {long_tape}, 0, ""},
        DiskCase{"no 80 AA after the program: no autostart line",
                 trd_image({{"game", 'B', saved_length, game_length, game + game_variables + bytes({0x80, 0xAB, 10, 0})}}),
                 {tape_of_program("game", saved_length, no_autostart, game_length, game + game_variables)}, 0, ""},
        DiskCase{"80 AA whose line the sectors do not hold whole",
                 trd_image({{"game", 'B', 253, 253, game + std::string(253 - game.size(), '\0') + bytes({0x80, 0xAA, 10}), 1}}),
                 {tape_of_program("game", 253, no_autostart, 253, game + std::string(253 - game.size(), '\0'))}, 0, ""},
        DiskCase{"B larger than A, as some loaders save it: the program ends with the first A bytes",
                 trd_image({{"loader", 'B', game_length, 0xFFFF, game + "more bytes saved"}}),
                 {tape_of_program("loader", game_length, no_autostart, 0xFFFF, game)}, 0, ""},
        DiskCase{"A more than the sectors hold: what they hold, with no message",
                 trd_image({{"boot", 'B', 1000, 1000, with_autostart(boot, 10), 1}}),
                 {tape_of_program("boot", 1000, no_autostart, 1000,
                                  with_autostart(boot, 10) + std::string(256 - boot.size() - 4, '\0'))},
                 0, ""},
        DiskCase{"deleted files and files of other types are passed over",
                 trd_image({code_file, {"old", 'B', game_length, game_length, game, -1, true}, boot_file,
                            {"notes", 'D', 10, 0, "0123456789"}}),
                 {boot_tape}, 0, ""},
        DiskCase{"the catalogue ends at an entry whose first byte is 0",
                 trd_ended_at({boot_file, code_file, game_file}, 1), {boot_tape}, 0, ""},
        DiskCase{"a BASIC file of no sectors", trd_image({{"empty", 'B', 0, 0, "", 0}}),
                 {tape_of_program("empty", 0, no_autostart, 0, "")}, 0, ""},
        DiskCase{"the image ends inside a file: what it holds, then the message",
                 trd_image({boot_file, long_file}, 4096 + 256 + 300), {boot_tape,
                  tape_of_program("longname", long_length, no_autostart, long_length, long_program.substr(0, 300))},
                 13, ends_inside + "\"longname\"\n"},
        DiskCase{"files past the image's end: each named",
                 trd_image({long_file, boot_file, game_file}, 4096 + 512),
                 {tape_of_program("longname", long_length, no_autostart, long_length, long_program.substr(0, 512)),
                  tape_of_program("boot", boot_length, no_autostart, boot_length, ""),
                  tape_of_program("game", saved_length, no_autostart, game_length, "")},
                 13, ends_inside + "\"longname\"\n" + ends_inside + "\"boot\"\n" + ends_inside + "\"game\"\n"},
        DiskCase{"a file of no sectors past the image's end is held whole",
                 trd_image({long_file, {"empty", 'B', 0, 0, "", 0}}, 4096 + 256),
                 {tape_of_program("longname", long_length, no_autostart, long_length, long_program.substr(0, 256)),
                  tape_of_program("empty", 0, no_autostart, 0, "")},
                 13, ends_inside + "\"longname\"\n"},
        DiskCase{"a disk of code alone", trd_image({code_file}), {}, 13, no_basic_line},
        DiskCase{"a disk with no file", trd_image({}), {}, 13, no_basic_line},
        DiskCase{"the shortest TRD image, of 9 sectors", trd_image({}, 2304), {}, 13, no_basic_line}),
    CaseName());

std::string const scl_games = scl_image({boot_file, code_file, game_file});

INSTANTIATE_TEST_SUITE_P(
    Scl, DiskListing,
    testing::Values(
        DiskCase{"each BASIC file in catalogue order, past the sectors of other files", scl_games,
                 {boot_tape, game_tape}, 0, ""},
        DiskCase{"with no sum at its end", scl_games.substr(0, scl_games.size() - 4), {boot_tape, game_tape}, 0, ""},
        DiskCase{"B larger than A",
                 scl_image({{"loader", 'B', game_length, 0xFFFF, with_autostart(game, 10)}}),
                 {tape_of_program("loader", game_length, 10, 0xFFFF, game)}, 0, ""},
        DiskCase{"the image ends inside a file",
                 scl_games.substr(0, 9 + 3 * 14 + 256 + 6912 + 20), {boot_tape,
                  tape_of_program("game", saved_length, no_autostart, game_length, (game + game_variables).substr(0, 20))},
                 13, ends_inside + "\"game\"\n"},
        DiskCase{"the image ends inside its entries: nothing listed", scl_games.substr(0, 9 + 14 + 5), {}, 13,
                 catalogue_line},
        DiskCase{"the image ends after its entries' count", scl_games.substr(0, 9), {}, 13, catalogue_line},
        DiskCase{"the image ends after its signature", "SINCLAIR", {}, 13, catalogue_line},
        DiskCase{"an image of code alone", scl_image({code_file}), {}, 13, no_basic_line},
        DiskCase{"an image with no file", scl_image({}), {}, 13, no_basic_line}),
    CaseName());

// An image longer than the most that is read: its first MiB is listed,
// and the run says so.
TEST(LongDiskImage, ListsItsFirstMibAndSaysSo)
{
    long const mib = 1L << 20;
    std::string const image = trd_image({boot_file, long_file}, mib + 1000);
    auto const run = list_in_memory(image);
    EXPECT_EQ(run.tap, as_disk_file(boot_tape) + as_disk_file(long_tape));
    EXPECT_EQ(run.status, 13);
    EXPECT_EQ(run.messages, "Disk image is longer than 1 MiB: only its first MiB is listed\n");
    EXPECT_EQ(run.bytes_read, mib + 1) << "a byte past the first MiB tells the image is longer";
}

// An input is taken for a disk image by content alone; no tape that lists
// as one is. A program of whole lines, saved with no autostart line and
// no variables, lists as lystrel lists the tape from its header on.
struct DetectionCase {
    char const* what;
    std::string input;
    std::string program_tape; // the tape from the program's header on
};

// A REM line whose text, 0x10 throughout, puts 0x10 at the input's byte
// 0x8E7 and fills more than 2304 bytes.
std::string const ink_program = basic_line(10, "\xEA" + std::string(3000, '\x10'));
std::string const ink_tape = program_tape(ink_program);

class DiskDetection : public testing::TestWithParam<DetectionCase> {};

TEST_P(DiskDetection, ReadsATapeAsATape)
{
    auto const& c = GetParam();
    auto const run = list_in_memory(c.input);
    EXPECT_EQ(run.tap, as_tapelist(convert_in_memory(c.program_tape).listing));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, "");
    EXPECT_EQ(run.bytes_read, static_cast<long>(c.input.size())) << "the whole tape is read";
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, DiskDetection,
    testing::Values(
        DetectionCase{"a TAP with a header first and 0x10 at byte 0x8E7", ink_tape, ink_tape},
        DetectionCase{"a TAP whose first block is headerless, with 0x10 at byte 0x8E7",
                      tap_block("\xFF" + std::string(3000, '\x10')) + program_tape(basic_line(10, "\xF5\"A\"")),
                      program_tape(basic_line(10, "\xF5\"A\""))},
        DetectionCase{"a TAP that starts as an SCL image does, its first block headerless",
                      "SINCLAIR" + std::string(0x4953 - 6, '\x01') + program_tape(game), program_tape(game)},
        DetectionCase{"a TAP shorter than a TRD image, its first block headerless",
                      tap_block("\xFF\x10") + program_tape(game), program_tape(game)},
        DetectionCase{"a TAP whose program the first MiB does not hold, with 0x10 at byte 0x8E7",
                      tap_block("\xFF" + std::string(65000, '\x10')) + ink_tape, ink_tape},
        DetectionCase{"a TZX image with 0x10 at byte 0x8E7", tzx_from_tap(ink_tape), ink_tape}),
    CaseName());

// A TRD image is one by the disk's id, 0x10 at byte 0x8E7, and an SCL
// image by its signature: told as disks, not tapes, when they hold
// nothing, by the last line on standard error.
struct DiskIdCase {
    char const* what;
    std::string input;
    std::string last_message;
};

class DiskId : public testing::TestWithParam<DiskIdCase> {};

TEST_P(DiskId, TellsADiskFromATape)
{
    auto const& c = GetParam();
    auto const run = list_in_memory(c.input);
    EXPECT_EQ(run.tap, "");
    EXPECT_EQ(run.status, 13);
    ASSERT_GE(run.messages.size(), c.last_message.size());
    EXPECT_EQ(run.messages.substr(run.messages.size() - c.last_message.size()), c.last_message);
}

std::string with_byte_at(std::string image, std::size_t at, char byte)
{
    image[at] = byte;
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Ids, DiskId,
    testing::Values(
        DiskIdCase{"a TRD image", trd_image({code_file}), no_basic_line},
        DiskIdCase{"a TRD image without its id is no disk", with_byte_at(trd_image({code_file}), 0x8E7, 0x11),
                   "No BASIC program on this tape\n"},
        DiskIdCase{"a TRD image cut before its id's sector ends is no disk", trd_image({}, 2303),
                   "No BASIC program on this tape\n"},
        DiskIdCase{"a TRD image that starts with 13 00 is no disk",
                   with_byte_at(with_byte_at(trd_image({}), 0, 0x13), 1, 0x00), "No BASIC program on this tape\n"},
        DiskIdCase{"an SCL image", scl_image({code_file}), no_basic_line}),
    CaseName());

} // namespace
