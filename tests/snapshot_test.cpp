// tapelist's listing of the BASIC program in a memory snapshot, SNA or Z80
// (SLT among them), on memory streams: where in the memory it finds the
// program, what it says of a snapshot that holds none or not all of it,
// and its status; and how it tells a snapshot from a tape by content
// alone. The program lists as tapelist lists a tape's program whose data
// block holds the bytes from PROG to E_LINE, saved with a program length
// of VARS - PROG and no autostart line.

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "snapshot_bytes.hpp"
#include "held_listing.hpp"

namespace {

// tapelist's listing of the program of `tape`, a tape of one, as a
// snapshot's: in place of its name line, the line that says so.
std::string as_snapshot(std::string const& tape)
{
    return listed_as(tape, "; generated from a tape file named: \"snapshot\"", "; generated from a memory snapshot");
}

// PRINT "A": GO TO 10, and its variables: a = 5 and n$ = "HI".
std::string const game = basic_line(10, "\xF5\"A\"") + basic_line(20, "\xEC" "10");
std::string const game_variables = bytes({0x61, 0x00, 0x00, 0x05, 0x00, 0x00, 0x4E, 0x02, 0x00, 0x48, 0x49});

// The program where the machine keeps it, just past the system variables.
InMemory const at_start{23755, game, game_variables};
std::string const start_memory = memory_of(at_start);
std::string const start_saved = saved_bytes(at_start);

// A program that runs across 0xC000 into the last slot: a REM line of
// machine code, a run of one byte that goes on from one page into the
// next, then the game.
InMemory const across{0xBF00, basic_line(1, "\xEA" + std::string(600, '\x3E')) + game, game_variables};
std::string const across_memory = memory_of(across);
std::string const across_saved = saved_bytes(across);
long const across_in_first_page = 0xC000 - across.prog;

std::string const no_program_line = "No BASIC program in this snapshot\n";
std::string const cut_line = "Snapshot ends inside its program\n";
std::string const other_machine_line = "Not a Spectrum snapshot: this machine's memory is not read\n";

// A version 3 header of 54 bytes.
std::string const v3_48k = z80_header(54, 0);

struct SnapshotCase {
    char const* what;
    std::string snapshot;
    InMemory const* in; // the program, or nullptr for none listed
    long held;          // how many of its saved bytes the snapshot holds
    int status;
    std::string messages;
};

class SnapshotListing : public testing::TestWithParam<SnapshotCase> {};

TEST_P(SnapshotListing, ListsTheProgramFromProgToELine)
{
    auto const& c = GetParam();
    std::string const expected =
        c.in ? as_snapshot(tape_of_memory(*c.in, saved_bytes(*c.in).substr(0, static_cast<std::size_t>(c.held))))
             : "";
    auto const run = list_in_memory(c.snapshot);
    EXPECT_EQ(run.tap, expected);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.messages, c.messages);
    EXPECT_EQ(run.bytes_read, static_cast<long>(c.snapshot.size())) << "the whole snapshot is read";
}

long const whole_start = static_cast<long>(start_saved.size());
long const whole_across = static_cast<long>(across_saved.size());

INSTANTIATE_TEST_SUITE_P(
    Sna, SnapshotListing,
    testing::Values(
        SnapshotCase{"a 48K SNA", sna_48k(start_memory), &at_start, whole_start, 0, ""},
        SnapshotCase{"a 48K SNA with the program across 0xC000", sna_48k(across_memory), &across, whole_across, 0, ""},
        SnapshotCase{"a 128K SNA of 131103 bytes: its first 48K as paged, bank 3 at 0xC000",
                     sna_128k(across_memory, 3), &across, whole_across, 0, ""},
        SnapshotCase{"a 128K SNA of 147487 bytes, bank 2 paged at 0xC000 too", sna_128k(start_memory, 2), &at_start,
                     whole_start, 0, ""}),
    CaseName());

std::string const v1_compressed = z80_v1(start_memory, true);

INSTANTIATE_TEST_SUITE_P(
    Z80Version1, SnapshotListing,
    testing::Values(
        SnapshotCase{"compressed", v1_compressed, &at_start, whole_start, 0, ""},
        SnapshotCase{"compressed, the program across 0xC000", z80_v1(across_memory, true), &across, whole_across, 0,
                     ""},
        SnapshotCase{"compressed, without the end mark", v1_compressed.substr(0, v1_compressed.size() - 4), &at_start,
                     whole_start, 0, ""},
        SnapshotCase{"stored as it is", z80_v1(start_memory, false), &at_start, whole_start, 0, ""},
        SnapshotCase{"stored as it is, ED ED in its memory standing for itself",
                     z80_v1(with_word(with_word(start_memory, 0xF000, 0xEDED), 0xF002, 0x4105), false), &at_start,
                     whole_start, 0, ""},
        SnapshotCase{"stored as it is, its flags byte 0xFF read as 1",
                     z80_first_header(0x1234, 0xFF) + start_memory, &at_start, whole_start, 0, ""}),
    CaseName());

// Page 4 of the program across 0xC000, its last five bytes left out: the
// block does not expand to a whole page.
std::string const short_page_4 = compressed(slot_bytes(across_memory, 1).substr(0, snapshot_page - 5));
std::string block_of(int page, std::string const& held)
{
    return little_endian(static_cast<long>(held.size()), 2) + std::string(1, static_cast<char>(page)) + held;
}

INSTANTIATE_TEST_SUITE_P(
    Z80Version2And3, SnapshotListing,
    testing::Values(
        SnapshotCase{"version 2, 48K, the program across 0xC000, a run across the blocks' edge",
                     z80_header(23, 0) + blocks_48k(across_memory), &across, whole_across, 0, ""},
        SnapshotCase{"version 3, 48K", v3_48k + blocks_48k(start_memory), &at_start, whole_start, 0, ""},
        SnapshotCase{"version 3 of 55 bytes, mode 3 a 48K machine with an M.G.T.",
                     z80_header(55, 3) + blocks_48k(across_memory), &across, whole_across, 0, ""},
        SnapshotCase{"version 3, mode 14, blocks stored as they are",
                     z80_header(54, 14) + blocks_48k(across_memory, false), &across, whole_across, 0, ""},
        SnapshotCase{"version 2, mode 3 a 128K machine, the program across 0xC000 into bank 0",
                     z80_header(23, 3, 0x10) + blocks_128k(across_memory, 0), &across, whole_across, 0, ""},
        SnapshotCase{"version 3, 128K, the program across 0xC000 into bank 7, which the port's low bits select",
                     z80_header(54, 4, 0x17) + blocks_128k(across_memory, 7), &across, whole_across, 0, ""},
        SnapshotCase{"version 3, mode 12 a +2, bank 5 paged at 0xC000 too",
                     z80_header(54, 12, 0x05) + blocks_128k(start_memory, 5), &at_start, whole_start, 0, ""},
        SnapshotCase{"the blocks in any order", v3_48k + z80_block(5, slot_bytes(across_memory, 2)) +
                         z80_block(4, slot_bytes(across_memory, 1)) + z80_block(8, slot_bytes(across_memory, 0)),
                     &across, whole_across, 0, ""},
        SnapshotCase{"a page given twice is the later block's",
                     v3_48k + z80_block(8, std::string(snapshot_page, '\x77')) + blocks_48k(start_memory), &at_start,
                     whole_start, 0, ""},
        SnapshotCase{"an SLT: the blocks end at a block of length 0, and what follows is not memory",
                     v3_48k + z80_block(8, slot_bytes(start_memory, 0)) + bytes({0, 0, 0}) +
                         z80_block(8, std::string(snapshot_page, '\x77')),
                     &at_start, whole_start, 0, ""},
        SnapshotCase{"a block that expands past 16384 bytes keeps its first 16384",
                     v3_48k + z80_block(8, slot_bytes(across_memory, 0)) +
                         block_of(4, short_page_4 + bytes({0xED, 0xED, 0x20, 0x3E})) +
                         z80_block(5, slot_bytes(across_memory, 2)),
                     &across, whole_across, 0, ""},
        SnapshotCase{"a block that does not expand to 16384 bytes: what it holds, then the message",
                     v3_48k + z80_block(8, slot_bytes(across_memory, 0)) + block_of(4, short_page_4) +
                         z80_block(5, slot_bytes(across_memory, 2)),
                     &across, across_in_first_page - 5, 13, cut_line},
        SnapshotCase{"an ED ED code that the block's end cuts stands for nothing",
                     v3_48k + z80_block(8, slot_bytes(across_memory, 0)) +
                         block_of(4, short_page_4 + bytes({0xED, 0xED, 0x05})) +
                         z80_block(5, slot_bytes(across_memory, 2)),
                     &across, across_in_first_page - 5, 13, cut_line},
        SnapshotCase{"a missing page", v3_48k + z80_block(8, slot_bytes(across_memory, 0)) +
                                           z80_block(4, slot_bytes(across_memory, 1)),
                     &across, across_in_first_page, 13, cut_line},
        SnapshotCase{"the file cut inside the program",
                     (v3_48k + blocks_48k(across_memory, false)).substr(0, 86 + 2 * (3 + snapshot_page) + 3 + 40),
                     &across, across_in_first_page + 40, 13, cut_line},
        SnapshotCase{"the file cut inside a block's length",
                     (v3_48k + blocks_48k(across_memory, false)).substr(0, 86 + 2 * (3 + snapshot_page) + 2),
                     &across, across_in_first_page, 13, cut_line}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    NoProgram, SnapshotListing,
    testing::Values(
        SnapshotCase{"an empty program, PROG and VARS the same",
                     sna_48k(with_word(start_memory, 23627, at_start.prog)), nullptr, 0, 13, no_program_line},
        SnapshotCase{"system variables of zeroes", sna_48k(std::string(3 * snapshot_page, '\0')), nullptr, 0, 13,
                     no_program_line},
        SnapshotCase{"a program below 23755, as an assembler's system variables are",
                     sna_48k(with_word(start_memory, 23635, 23754)), nullptr, 0, 13, no_program_line},
        SnapshotCase{"E_LINE not past VARS", z80_v1(with_word(start_memory, 23641, 23755 + 16), true), nullptr, 0,
                     13, no_program_line},
        SnapshotCase{"the system variables cut", v3_48k + z80_block(8, slot_bytes(start_memory, 0), false).substr(0, 7000),
                     nullptr, 0, 13, no_program_line},
        SnapshotCase{"page 8 missing", v3_48k + z80_block(4, slot_bytes(start_memory, 1)), nullptr, 0, 13,
                     no_program_line},
        SnapshotCase{"the header's second part cut", v3_48k.substr(0, 40), nullptr, 0, 13, no_program_line},
        SnapshotCase{"version 2, mode 5, another machine", z80_header(23, 5) + blocks_48k(start_memory), nullptr, 0,
                     13, other_machine_line},
        SnapshotCase{"version 3, mode 15, another machine", z80_header(54, 15) + blocks_48k(start_memory), nullptr, 0,
                     13, other_machine_line},
        SnapshotCase{"version 3, mode 128, another machine", z80_header(54, 128) + blocks_48k(start_memory), nullptr,
                     0, 13, other_machine_line}),
    CaseName());

// The bytes `replaced` put into `image` at `at`.
std::string with_bytes_at(std::string image, std::size_t at, std::string const& replaced)
{
    return image.replace(at, replaced.size(), replaced);
}

std::string const empty_memory(3 * snapshot_page, '\0');
std::string const tap_start("\x13\x00", 2);

// A snapshot that holds no program is told by what is said of it: a
// snapshot's line, not a tape's or a disk's.
INSTANTIATE_TEST_SUITE_P(
    Told, SnapshotListing,
    testing::Values(
        SnapshotCase{"a Z80 of version 3 with 0x10 at byte 0x8E7, as a TR-DOS disk has",
                     with_bytes_at(v3_48k + blocks_48k(empty_memory, false), 0x8E7, "\x10"), nullptr, 0, 13,
                     no_program_line},
        SnapshotCase{"a Z80 of version 2 cut after its first 32 bytes", z80_header(23, 0).substr(0, 32), nullptr, 0,
                     13, no_program_line},
        SnapshotCase{"an SNA", sna_48k(empty_memory), nullptr, 0, 13, no_program_line},
        SnapshotCase{"a version 1 Z80 compressed", z80_v1(empty_memory, true), nullptr, 0, 13, no_program_line},
        SnapshotCase{"a version 1 Z80 with 0x10 at byte 0x8E7 is a TR-DOS disk, as that kind is told first",
                     with_bytes_at(z80_v1(empty_memory, false), 0x8E7, "\x10"), nullptr, 0, 13,
                     "No BASIC program on this disk image\n"}),
    CaseName());

// Inputs that are no snapshot, and hold no program, are read as tapes:
// what is said of them last is a tape's line.
struct NoSnapshotCase {
    char const* what;
    std::string input;
};

class NoSnapshot : public testing::TestWithParam<NoSnapshotCase> {};

TEST_P(NoSnapshot, IsReadAsATape)
{
    std::string const tape_line = "No BASIC program on this tape\n";
    auto const run = list_in_memory(GetParam().input);
    EXPECT_EQ(run.tap, "");
    EXPECT_EQ(run.status, 13);
    ASSERT_GE(run.messages.size(), tape_line.size());
    EXPECT_EQ(run.messages.substr(run.messages.size() - tape_line.size()), tape_line) << run.messages;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NoSnapshot,
    testing::Values(
        NoSnapshotCase{"a Z80 of version 3 that starts with 13 00",
                       with_bytes_at(v3_48k + blocks_48k(empty_memory), 0, tap_start)},
        NoSnapshotCase{"a Z80 whose bytes 30 and 31 are neither 23, 54 nor 55",
                       z80_header(24, 0) + blocks_48k(empty_memory)},
        NoSnapshotCase{"an SNA a byte short", sna_48k(empty_memory).substr(1)},
        NoSnapshotCase{"an SNA that starts with 13 00", with_bytes_at(sna_48k(empty_memory), 0, tap_start)},
        NoSnapshotCase{"a version 1 Z80 whose memory expands a byte short",
                       z80_first_header(1, 0x20) + compressed(empty_memory.substr(1))},
        NoSnapshotCase{"a version 1 Z80 whose memory expands a byte long",
                       z80_first_header(1, 0x20) + compressed(empty_memory + '\0')},
        NoSnapshotCase{"a version 1 Z80 stored, a byte short", z80_v1(empty_memory, false).substr(1)},
        NoSnapshotCase{"a version 1 Z80 whose PC is 0 and whose second header part is not 23, 54 or 55",
                       z80_first_header(0, 0x20) + compressed(empty_memory)}),
    CaseName());

} // namespace
