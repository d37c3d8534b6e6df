// tapelist's listing of the BASIC files of +3 disks in DSK images,
// standard and extended, on memory streams: how it reads the disk's
// format and directory, which files it lists, what it says of the rest,
// and its status; and how it tells a DSK image from a tape by content
// alone. Each BASIC file lists as tapelist lists a tape's program whose
// header says the file's name, length, autostart line and program length,
// and whose data block holds the file's data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "disk_bytes.hpp"
#include "dsk_bytes.hpp"
#include "held_listing.hpp"
#include "tapelist/every_program.hpp"

namespace {

// A BASIC file as it is listed: its name as the listing shows it, what its
// header says, and the data that the image holds of it.
struct Listed {
    std::string name;
    long length;
    long autostart;
    long program_length;
    std::string data;
};

// tapelist's listing of a tape's program with what `file` says, its name
// line naming the disk file.
std::string listing_of(Listed const& file)
{
    std::string listing =
        list_in_memory(tape_of_program("x", file.length, file.autostart, file.program_length, file.data)).tap;
    std::string const tape_line = "; generated from a tape file named: \"x\"";
    std::string const disk_line = "; generated from a disk file named: \"" + file.name + "\"";
    listing.replace(listing.find(tape_line), tape_line.size(), disk_line);
    return listing;
}

// PRINT "A": GO TO 10, and its variables: a = 5 and n$ = "HI".
std::string const game = basic_line(10, "\xF5\"A\"") + basic_line(20, "\xEC" "10");
std::string const game_data = game + bytes({0x61, 0x00, 0x00, 0x05, 0x00, 0x00, 0x4E, 0x02, 0x00, 0x48, 0x49});
long const game_length = static_cast<long>(game.size());
long const game_data_length = static_cast<long>(game_data.size());
// LOAD "game"
std::string const boot = basic_line(10, "\xEF\"game\"");
long const boot_length = static_cast<long>(boot.size());
// A REM line of machine code of 20,000 bytes: two extents of 16 KiB.
std::string const big = basic_line(1, "\xEA" + std::string(19995, '\x3E'));
long const big_length = static_cast<long>(big.size());

Plus3File const game_file{"GAME", "BAS", plus3_basic(game_data, game_data_length, 20, game_length)};
Plus3File const boot_file{"DISK", "", plus3_basic(boot, boot_length, 10, boot_length)};
Plus3File const big_file{"BIG", "BAS", plus3_basic(big, big_length, 0x8000, big_length)};
Plus3File const code_file{"SCREEN", "COD", plus3_basic(std::string(6912, '\x55'), 6912, 16384, 0x8000, 3)};
Plus3File const raw_file{"NOTES", "TXT", "no header, just the text of a note\r\n"};

Listed const game_listed{"GAME.BAS", game_data_length, 20, game_length, game_data};
Listed const boot_listed{"DISK", boot_length, 10, boot_length, boot};
Listed const big_listed{"BIG.BAS", big_length, 0x8000, big_length, big};

std::string const standard_disk = plus3_dsk({boot_file, code_file, game_file, raw_file});

// The disk of `files` with its entries in the order `order` gives.
std::string with_entries_in_order(std::vector<Plus3File> const& files, std::vector<std::size_t> const& order)
{
    Plus3Volume volume = save_files(standard_plus3, files);
    std::vector<std::string> entries;
    for (std::size_t const i : order)
        entries.push_back(volume.entries[i]);
    volume.entries = entries;
    return dsk_container(false, 40, 1, plus3_tracks(standard_plus3, "", volume));
}

// The standard disk of `files`, its image's track `index` made `track`.
std::string with_track(std::vector<Plus3File> const& files, std::size_t index, DskTrack const& track,
                       bool extended = true)
{
    std::vector<DskTrack> tracks = plus3_tracks(standard_plus3, "", save_files(standard_plus3, files));
    tracks[index] = track;
    return dsk_container(extended, 40, 1, tracks);
}

// A track of a copy-protected disk: one sector of 6,144 bytes, stored as
// an extended image stores it.
DskTrack const protected_track{{1, 6, std::string(6144, '\xE5')}};

// Track 3 of the standard disk of the big file, with its second sector
// by R of another size.
DskTrack track_with_odd_sector()
{
    std::vector<DskTrack> const tracks = plus3_tracks(standard_plus3, "", save_files(standard_plus3, {big_file}));
    DskTrack track = tracks[3];
    track[track.size() - 2] = {2, 3, std::string(1024, '\0')};
    return track;
}

// The big file starts after the directory, at byte 2048 of track 1, and so
// holds 7,040 bytes of its data on tracks 1 and 2.
std::string const big_on_two_tracks = big.substr(0, 2 * 4608 - 2048 - 128);

// Disks of two sides and more than 256 blocks, and a file without a
// header that fills the blocks before the big file's: all of side 0 on
// the second, and blocks numbered over 255 on the first.
Plus3Layout const track_by_track{1, 80, 9, 2, 1, 4, 4};
Plus3Layout const side_after_side{2, 40, 9, 2, 1, 3, 2};
Plus3File filler_file(long size)
{
    return {"FILLER", "", std::string(static_cast<std::size_t>(size), '\x77')};
}

// A BASIC file whose header's length is more than the file holds: what it
// holds is its data and the padding to its last record.
Plus3File const short_file{"SHORT", "", plus3_basic(game, game_length + 500, 0x8000, game_length)};
std::string const short_held = game + std::string(128 - game.size() % 128, '\x1A');

std::string const no_basic_line = "No BASIC program on this disk image\n";
std::string const ends_inside = "Disk image ends inside program ";

struct DskCase {
    char const* what;
    std::string image;
    std::vector<Listed> listed;
    int status;
    std::string messages;
};

class DskListing : public testing::TestWithParam<DskCase> {};

TEST_P(DskListing, ListsEachBasicFileOfTheDirectory)
{
    auto const& c = GetParam();
    std::string expected;
    for (Listed const& file : c.listed)
        expected += listing_of(file);
    expect_image_listed(c.image, expected, c.status, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DskListing,
    testing::Values(
        DskCase{"a standard image: each BASIC file in directory order, with its autostart line", standard_disk,
                {boot_listed, game_listed}, 0, ""},
        DskCase{"an extended image", plus3_dsk({boot_file, code_file, game_file, raw_file}, true),
                {boot_listed, game_listed}, 0, ""},
        DskCase{"a file of several extents, with no autostart line", plus3_dsk({game_file, big_file}),
                {game_listed, big_listed}, 0, ""},
        DskCase{"a file's entries out of order in the directory: read in order of extent numbers",
                with_entries_in_order({game_file, big_file}, {2, 0, 1}), {big_listed, game_listed}, 0, ""},
        DskCase{"two-byte block numbers, on two sides taken track by track",
                plus3_dsk({filler_file(530000), big_file}, false, track_by_track, format_record(track_by_track)),
                {big_listed}, 0, ""},
        DskCase{"two sides taken one after the other",
                plus3_dsk({filler_file(180000), big_file}, true, side_after_side, format_record(side_after_side)),
                {big_listed}, 0, ""},
        DskCase{"entries of two extents each, blocks of 2 KiB with one-byte numbers",
                plus3_dsk({big_file, game_file}, false, {0, 80, 9, 2, 1, 4, 2}, format_record({0, 80, 9, 2, 1, 4, 2})),
                {big_listed, game_listed}, 0, ""},
        DskCase{"sectors of 256 bytes in blocks of 4 KiB",
                plus3_dsk({big_file}, true, {0, 80, 16, 1, 2, 5, 1}, format_record({0, 80, 16, 1, 2, 5, 1})),
                {big_listed}, 0, ""},
        DskCase{"a first sector starting with 0: the standard format",
                plus3_dsk({game_file}, false, standard_plus3, format_record(standard_plus3).replace(0, 1, 1, '\0')),
                {game_listed}, 0, ""},
        DskCase{"the CPC's data format, with no reserved track", plus3_dsk({game_file}, false, cpc_data),
                {game_listed}, 0, ""},
        DskCase{"the CPC's system format, with two reserved tracks", plus3_dsk({game_file}, true, cpc_system),
                {game_listed}, 0, ""},
        DskCase{"a deleted entry, of the same name as a file after it, is passed over",
                plus3_dsk({{"GAME", "BAS", plus3_basic(boot, boot_length, 10, boot_length), 0xE5}, game_file}),
                {game_listed}, 0, ""},
        DskCase{"files of user numbers 1 to 15 are listed, of 16 and more passed over",
                plus3_dsk({{"GAME", "BAS", game_file.bytes, 15}, {"DISK", "", boot_file.bytes, 16},
                           {"DISK", "", boot_file.bytes, 0x20}, {"DISK", "", boot_file.bytes, 3}}),
                {game_listed, boot_listed}, 0, ""},
        DskCase{"one name under two users is two files",
                plus3_dsk({game_file, {"GAME", "BAS", boot_file.bytes, 1}}),
                {game_listed, {"GAME.BAS", boot_length, 10, boot_length, boot}}, 0, ""},
        DskCase{"a header whose checksum does not hold, or of code, is no program's",
                plus3_dsk({{"BAD", "", std::string(game_file.bytes).replace(127, 1, 1, '\x01')}, code_file,
                           boot_file}),
                {boot_listed}, 0, ""},
        DskCase{"names without their flag bits and trailing blanks, twelve characters at most",
                plus3_dsk({{"GA\xCD" "E", "\xC2" "A ", game_file.bytes}, {"LONGNAME", "B\xC1S", boot_file.bytes},
                           {"ONE  \xA0", "\xA0  ", boot_file.bytes}}),
                {{"GAME.BA", game_data_length, 20, game_length, game_data},
                 {"LONGNAME.BAS", boot_length, 10, boot_length, boot},
                 {"ONE", boot_length, 10, boot_length, boot}},
                0, ""},
        DskCase{"a file that holds less than its header says: what it holds, then the message",
                plus3_dsk({short_file, boot_file}),
                {{"SHORT", game_length + 500, 0x8000, game_length, short_held}, boot_listed}, 13,
                ends_inside + "\"SHORT\"\n"},
        DskCase{"the image ends inside a file: what it holds, then the message",
                plus3_dsk({big_file}).substr(0, 256 + 3 * 4864),
                {{"BIG.BAS", big_length, 0x8000, big_length, big_on_two_tracks}}, 13, ends_inside + "\"BIG.BAS\"\n"},
        DskCase{"a track of the file not there", with_track({big_file, game_file}, 3, {}),
                {{"BIG.BAS", big_length, 0x8000, big_length, big_on_two_tracks}, game_listed}, 13,
                ends_inside + "\"BIG.BAS\"\n"},
        DskCase{"a sector of another size inside the file", with_track({big_file}, 3, track_with_odd_sector(), false),
                {{"BIG.BAS", big_length, 0x8000, big_length, big_on_two_tracks + big.substr(7040, 512)}}, 13,
                ends_inside + "\"BIG.BAS\"\n"},
        DskCase{"a copy-protected track that holds no file's block", with_track({game_file}, 39, protected_track),
                {game_listed}, 0, ""}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    NoFiles, DskListing,
    testing::Values(
        DskCase{"a copy-protected directory track", with_track({game_file}, 1, protected_track), {}, 13,
                no_basic_line},
        DskCase{"a disk of another format, its first sector starting with 2",
                plus3_dsk({game_file}, false, standard_plus3, "\x02"), {}, 13, no_basic_line},
        DskCase{"a format whose sides are given as 3",
                plus3_dsk({game_file}, false, standard_plus3, format_record({3, 40, 9, 2, 1, 3, 2})), {}, 13,
                no_basic_line},
        DskCase{"a format whose directory lies past the disk's end",
                plus3_dsk({game_file}, false, standard_plus3, format_record({0, 1, 9, 2, 1, 3, 2})), {}, 13,
                no_basic_line},
        DskCase{"a disk without a track", dsk_container(true, 0, 1, {}), {}, 13, no_basic_line},
        DskCase{"an image that ends inside its information block", extended_dsk_signature, {}, 13, no_basic_line},
        DskCase{"a disk of code and notes alone", plus3_dsk({code_file, raw_file}), {}, 13, no_basic_line},
        DskCase{"a disk with no file", plus3_dsk({}), {}, 13, no_basic_line}),
    CaseName());

// An input is taken for a DSK image by either signature alone; no tape
// that lists as one is.
struct DskIdCase {
    char const* what;
    std::string input;
    std::string last_message;
};

class DskId : public testing::TestWithParam<DskIdCase> {};

TEST_P(DskId, TellsADiskFromATape)
{
    auto const& c = GetParam();
    auto const run = list_in_memory(c.input);
    EXPECT_EQ(run.tap, "");
    EXPECT_EQ(run.status, 13);
    ASSERT_GE(run.messages.size(), c.last_message.size());
    EXPECT_EQ(run.messages.substr(run.messages.size() - c.last_message.size()), c.last_message);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, DskId,
    testing::Values(
        DskIdCase{"the standard signature", "MV - CPC", no_basic_line},
        DskIdCase{"the extended signature", extended_dsk_signature, no_basic_line},
        DskIdCase{"the extended signature without Disk-Info is no disk",
                  plus3_dsk({code_file}, true).replace(23, 9, "Disk-Data"), "No BASIC program on this tape\n"},
        DskIdCase{"the standard signature cut is no disk", "MV - CP",
                  "Input ends inside block 1: it is cut short, or it is not a file that tapelist reads\n"}),
    CaseName());

// A tape whose first bytes are a DSK signature lists as a tape.
struct TapeCase {
    char const* what;
    std::string input;
};

class DskLikeTape : public testing::TestWithParam<TapeCase> {};

TEST_P(DskLikeTape, ReadsATapeAsATape)
{
    auto const run = list_in_memory(GetParam().input);
    EXPECT_EQ(run.tap, as_tapelist(convert_in_memory(program_tape(game)).listing));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, "");
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, DskLikeTape,
    testing::Values(
        TapeCase{"a TAP whose first block, headerless, starts with the standard signature",
                 "MV - CPC" + std::string(0x564D - 6, '\x01') + program_tape(game)},
        TapeCase{"a TAP whose first block, headerless, starts with the extended signature",
                 extended_dsk_signature + std::string(0x5845 - 32, '\x01') + program_tape(game)}),
    CaseName());

} // namespace
