// tapelist's listing of the programs of Microdrive cartridge images, MDR,
// on memory streams: which files it lists and in what order, what it says
// of a file whose records it lacks, and its status; and how it tells a
// cartridge from a tape by its size and sectors alone. Each program lists
// as tapelist lists a tape's program whose header says the file's name,
// length, autostart line and program length, and whose data block holds
// the file's bytes after its header.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cartridge_bytes.hpp"
#include "case_name.hpp"
#include "disk_bytes.hpp"
#include "held_listing.hpp"
#include "tzx_bytes.hpp"

namespace {

// PRINT "A": GO TO 10, and its variables: a = 5 and n$ = "HI".
std::string const game = basic_line(10, "\xF5\"A\"") + basic_line(20, "\xEC" "10");
std::string const game_variables = bytes({0x61, 0x00, 0x00, 0x05, 0x00, 0x00, 0x4E, 0x02, 0x00, 0x48, 0x49});
std::string const game_saved = game + game_variables;
long const game_length = static_cast<long>(game.size());
long const saved_length = static_cast<long>(game_saved.size());
// A REM line of machine code whose file fills two records and part of a
// third.
std::string const long_program = basic_line(1, "\xEA" + std::string(1200, '\x3E'));
long const long_length = static_cast<long>(long_program.size());

std::vector<CartridgeSector> game_file(int first_sector)
{
    return program_sectors("game", 20, game_length, game_saved, first_sector);
}

std::vector<CartridgeSector> long_file(int first_sector)
{
    return program_sectors("long file", no_autostart, long_length, long_program, first_sector);
}

std::string const game_tape = tape_of_program("game", saved_length, 20, game_length, game_saved);
std::string const long_tape = tape_of_program("long file", long_length, no_autostart, long_length, long_program);

// A code file of SAVE * CODE, type 3: a screen.
std::vector<CartridgeSector> const code_file =
    saved_file_sectors("screen", bytes({3}) + little_endian(6912, 2) + little_endian(16384, 2) +
                                     bytes({0xFF, 0xFF, 0xFF, 0xFF}) + std::string(6912, '\x55'),
                       200);
// A PRINT file, written through OPEN #: no header, here a first byte of 0
// that a program file would have, then bytes that read as one's header.
std::vector<CartridgeSector> const print_file = {
    {150, "forth", last_record, 0, program_file_bytes(saved_length, 20, game_length, game_saved)}};

// The sectors of `file` with the one at `index` taken out.
std::vector<CartridgeSector> without(std::vector<CartridgeSector> file, std::size_t index)
{
    file.erase(file.begin() + static_cast<long>(index));
    return file;
}

// The sectors of `file` in the order of their indexes in `order`.
std::vector<CartridgeSector> reordered(std::vector<CartridgeSector> const& file, std::vector<std::size_t> const& order)
{
    std::vector<CartridgeSector> sectors;
    for (std::size_t const index : order)
        sectors.push_back(file[index]);
    return sectors;
}

// The file's record `index` with its flags set to `flag`.
std::vector<CartridgeSector> with_flag(std::vector<CartridgeSector> file, std::size_t index, int flag)
{
    file[index].flag = flag;
    return file;
}

std::string const missing_line = "Cartridge file \"long file\" is missing a record\n";
std::string const no_program_line = "No BASIC program on this cartridge\n";

using CartridgeCase = ImageCase;

class CartridgeListing : public testing::TestWithParam<CartridgeCase> {};

TEST_P(CartridgeListing, ListsEachProgramFileInTheOrderItsSectorsPassTheHead)
{
    expect_image_listing(GetParam(), "a cartridge file named");
}

INSTANTIATE_TEST_SUITE_P(
    Files, CartridgeListing,
    testing::Values(
        CartridgeCase{"each program with its autostart line and variables, by its first sector's number, highest first",
                      mdr_image(joined({game_file(10), long_file(200)})), {long_tape, game_tape}, 0, ""},
        CartridgeCase{"a file of ten letters whose records are out of order on the cartridge",
                      mdr_image(joined({reordered(long_file(5), {2, 0, 1}), game_file(3)})),
                      {long_tape, game_tape}, 0, ""},
        CartridgeCase{"without the write-protect byte", mdr_image(joined({long_file(5), game_file(3)}), false),
                      {long_tape, game_tape}, 0, ""},
        CartridgeCase{"free sectors between the records, one that keeps an erased record's name and number",
                      mdr_image(joined({{free_sector(9)}, {{8, "long file", saved_file, 1, std::string(512, 'x'), 0}},
                                        long_file(7), {free_sector(1)}})),
                      {long_tape}, 0, ""},
        CartridgeCase{"a sector whose record length is more than 512 is passed over",
                      mdr_image(joined({{{8, "long file", saved_file, 1, std::string(512, 'x'), 513}},
                                        long_file(7)})),
                      {long_tape}, 0, ""},
        CartridgeCase{"of two records with one number the first in the image counts",
                      mdr_image(joined({game_file(9), long_file(7),
                                        {{2, "game", saved_file | last_record, 0,
                                          program_file_bytes(4, 0, 4, "more")},
                                         {1, "long file", saved_file, 1, std::string(512, 'x')}}})),
                      {game_tape, long_tape}, 0, ""},
        CartridgeCase{"a file whose record 0 is missing is passed over",
                      mdr_image(joined({without(long_file(7), 0), game_file(3)})), {game_tape}, 0, ""},
        CartridgeCase{"PRINT files and code files are passed over",
                      mdr_image(joined({print_file, code_file, game_file(3)})), {game_tape}, 0, ""},
        CartridgeCase{"bits 1 and 2 of a record's flag alone mark a file's last record and SAVE *'s files",
                      mdr_image(joined({with_flag(print_file, 0, last_record | 1),
                                        with_flag(with_flag(with_flag(long_file(7), 0, saved_file | 1), 1,
                                                            saved_file | 1),
                                                  2, saved_file | last_record | 1)})),
                      {long_tape}, 0, ""},
        CartridgeCase{"a program of no bytes",
                      mdr_image(program_sectors("empty", no_autostart, 0, "", 4)),
                      {tape_of_program("empty", 0, no_autostart, 0, "")}, 0, ""},
        CartridgeCase{"a missing record: what the records before it hold, then the message",
                      mdr_image(joined({without(long_file(7), 1), game_file(3)})),
                      {tape_of_program("long file", long_length, no_autostart, long_length,
                                       long_program.substr(0, 512 - 9)),
                       game_tape},
                      13, missing_line},
        CartridgeCase{"records that hold the whole program, none of them marked last",
                      mdr_image(with_flag(long_file(7), 2, saved_file)),
                      {tape_of_program("long file", long_length, no_autostart, long_length, long_program)}, 13,
                      missing_line},
        CartridgeCase{"a last record before the program's end",
                      mdr_image(with_flag(without(long_file(7), 2), 1, saved_file | last_record)),
                      {tape_of_program("long file", long_length, no_autostart, long_length,
                                       long_program.substr(0, 1024 - 9))},
                      13, missing_line},
        CartridgeCase{"a full cartridge of 254 sectors",
                      mdr_image(joined({long_file(254), std::vector<CartridgeSector>(250, free_sector(0)),
                                        {game_file(1)}})),
                      {long_tape, game_tape}, 0, ""},
        CartridgeCase{"a cartridge of a PRINT file and code alone", mdr_image(joined({print_file, code_file})), {}, 13,
                      no_program_line},
        CartridgeCase{"a formatted cartridge with no file", mdr_image({free_sector(254), free_sector(253)}), {}, 13,
                      no_program_line}),
    CaseName());

// An input is taken for a cartridge by its size and the flags of its
// sectors' headers alone, and never where it starts as a TAP header block
// does; by the last line on standard error where it holds no program. A
// TAP that holds a program stays a tape, whatever its size.
using CartridgeIdCase = ToldCase;

class CartridgeId : public testing::TestWithParam<CartridgeIdCase> {};

TEST_P(CartridgeId, TellsACartridgeFromATape)
{
    expect_told(GetParam());
}

std::string const formatted = mdr_image({free_sector(3), free_sector(2), free_sector(1)});

std::string const no_tape_program = "No BASIC program on this tape\n";

INSTANTIATE_TEST_SUITE_P(
    Sizes, CartridgeId,
    testing::Values(
        CartridgeIdCase{"a cartridge of one sector", mdr_image({free_sector(1)}, false), no_program_line},
        CartridgeIdCase{"a cartridge with its write-protect byte", formatted, no_program_line},
        CartridgeIdCase{"a whole cartridge of 254 sectors",
                        mdr_image(std::vector<CartridgeSector>(254, free_sector(1))), no_program_line},
        CartridgeIdCase{"255 sectors are no cartridge",
                        mdr_image(std::vector<CartridgeSector>(255, free_sector(1))), no_tape_program},
        CartridgeIdCase{"a byte more than the write-protect byte is no cartridge", formatted + '\0', no_tape_program},
        CartridgeIdCase{"a sector cut short is no cartridge", formatted.substr(0, formatted.size() - 2),
                        no_tape_program},
        CartridgeIdCase{"a sector whose header's flag bit is clear is no cartridge",
                        with_byte_at(formatted, 2 * cartridge_sector_size, '\x80'), no_tape_program},
        CartridgeIdCase{"a cartridge that starts with 13 00 is no cartridge",
                        with_byte_at(with_byte_at(formatted, 0, '\x13'), 1, '\0'), no_tape_program}),
    CaseName());

// A TAP whose first block is headerless, of 543 bytes, then a program,
// then a headerless block that makes it two sectors long: each sector's
// first byte has bit 0 set.
std::string const program_after_blocks = [] {
    std::string const program = program_tape(game);
    std::string const first = tap_block(std::string(543, '\xFF'));
    std::string const rest = std::string(2 * cartridge_sector_size - first.size() - program.size() - 2, '\xFF');
    return first + program + tap_block(rest);
}();

TEST(CartridgeSizedTape, ListsAsATape)
{
    ASSERT_EQ(program_after_blocks.size(), 2 * cartridge_sector_size);
    auto const run = list_in_memory(program_after_blocks);
    EXPECT_EQ(run.tap, as_tapelist(convert_in_memory(program_tape(game)).listing));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, "");
}

} // namespace
