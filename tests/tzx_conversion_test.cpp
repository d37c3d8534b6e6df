// tzx2tap's conversion of TZX images built block by block, on memory
// streams: the TAP image, the status and the lines on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "test_files.hpp"
#include "tzx_bytes.hpp"

namespace {

// Data bytes that hold block IDs, so that a block read from a wrong offset
// shows in the TAP, and a wrong checksum, which is kept.
std::string const data = bytes({0x00, 0x10, 0x11, 0x14, 0x5A, 0x20, 0x35, 0xFF, 0x0D, 0x13});
// A data block after the block under test: kept only when that block is
// read to its end and no further.
std::string const next = standard_speed_data(data);
// Built from data, as next is, so both have to stay below it: strings at namespace scope in one
// file are initialized in the order of their definitions. For the ten bytes of data this is 0A 00
// and then the ten bytes, twelve in all.
std::string const next_tap = tap_block(data);

// One input image and what a run on it must give. The status goes with the other two results: 0
// when the tape was whole and no block was left out, 6 when at least one block was left out, 13
// when the input ended early. A case with both a left-out block and a cut expects 13, so the cut
// outranks the 6.
struct TzxCase {
    char const* what;
    // The whole input, file header included. A case may state more bytes in a length field than it
    // supplies, which is how the cut inputs are made.
    std::string tzx;
    // The exact output, length bytes included. An empty string means that not even a length field
    // may be written, which differs from the two zero bytes expected for a data block of no bytes.
    std::string tap;
    int status;
    // The complete text on standard error, line ends included, in the order the blocks come.
    // Blocks are numbered from 1, and blocks that are kept or passed over count too.
    std::string messages;
};

class TzxBlocks : public testing::TestWithParam<TzxCase> {};

// One body serves the groups of cases instantiated below. The four checks are EXPECTs, so a wrong
// TAP does not hide a wrong status or message of the same case, and seeing them together helps to
// tell a misread length from a misjudged block.
TEST_P(TzxBlocks, BecomeTheTapImageOfTheirData)
{
    auto const& c = GetParam();
    // Standard error is captured during the run, so the expected lines are compared and do not
    // appear among the test's own output.
    auto const run = convert_tzx_in_memory(c.tzx);
    // Both sides are std::string, so zero bytes are compared like the rest and a missing last byte
    // counts as a difference.
    EXPECT_EQ(run.tap, c.tap) << c.what;
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.messages, c.messages) << c.what;
    // This holds for cut inputs as well: a block stated at 4294967295 bytes with one byte there
    // must still end with the count at the size of the input. The cast makes both sides signed, as
    // bytes_read is a long.
    EXPECT_EQ(run.bytes_read, static_cast<long>(c.tzx.size())) << c.what << ": the input is read to its end";
}

// 65535 is FFFF, the largest number the two length bytes of a TAP block can state. The filling is
// 11, itself the ID of a data block, so a reader that stops short goes on with what looks like
// another turbo speed block and the output shows it.
std::string const longest = std::string(65535, '\x11');
// One byte past the limit: 65536 is 010000 in three bytes, and its low two bytes are 00 00. A
// converter that copied just those would write a block of length 0, so the cases that use this
// string expect a message and no output for the block.
std::string const one_too_long = std::string(65536, '\x14');

// Data that fits a TAP block comes out with status 0 and no message. The cases of no bytes put
// next behind the empty block: they show that a length of 0 still produces its two zero bytes and
// does not end the conversion. The cases with 1 and 3 used bits expect the last byte whole, as TAP
// has no place to record a bit count.
INSTANTIATE_TEST_SUITE_P(
    Kept, TzxBlocks,
    testing::Values(
        TzxCase{"a header with no blocks gives an empty TAP", tzx_image(""), "", 0, ""},
        TzxCase{"standard speed data, its checksum as stored", tzx_image(standard_speed_data(data)),
                tap_block(data), 0, ""},
        TzxCase{"turbo speed data, whatever its timings", tzx_image(turbo_speed_data(data)), tap_block(data), 0,
                ""},
        TzxCase{"turbo speed data keeps its last byte of one used bit", tzx_image(turbo_speed_data(data, 1)),
                tap_block(data), 0, ""},
        TzxCase{"pure data keeps its last byte of three used bits", tzx_image(pure_data(data, 3)),
                tap_block(data), 0, ""},
        TzxCase{"the three kinds in file order",
                tzx_image(pure_data("PURE") + standard_speed_data("STANDARD") + turbo_speed_data("TURBO")),
                tap_block("PURE") + tap_block("STANDARD") + tap_block("TURBO"), 0, ""},
        TzxCase{"standard speed data of no bytes is a TAP block of length 0",
                tzx_image(standard_speed_data("") + next), bytes({0, 0}) + next_tap, 0, ""},
        TzxCase{"turbo speed data of no bytes", tzx_image(turbo_speed_data("") + next), bytes({0, 0}) + next_tap,
                0, ""},
        TzxCase{"pure data of no bytes", tzx_image(pure_data("") + next), bytes({0, 0}) + next_tap, 0, ""},
        TzxCase{"standard speed data of 65535 bytes", tzx_image(standard_speed_data(longest) + next),
                tap_block(longest) + next_tap, 0, ""},
        TzxCase{"turbo speed data of 65535 bytes, the most a TAP block holds",
                tzx_image(turbo_speed_data(longest) + next), tap_block(longest) + next_tap, 0, ""},
        TzxCase{"pure data of 65535 bytes", tzx_image(pure_data(longest) + next), tap_block(longest) + next_tap,
                0, ""}),
    CaseName());

// Each block kind that carries no tape data, before a data block: a body
// read one byte short or long would spoil the data block or the status.
// Bodies longer than 255 bytes catch a length field read with too few bytes.
INSTANTIATE_TEST_SUITE_P(
    PassedOver, TzxBlocks,
    testing::Values(
        TzxCase{"12 pure tone", tzx_image(pure_tone(2168, 3223) + next), next_tap, 0, ""},
        TzxCase{"13 pulse sequence of three pulses", tzx_image(pulse_sequence({667, 735, 0x1310}) + next),
                next_tap, 0, ""},
        TzxCase{"13 pulse sequence of no pulses", tzx_image(pulse_sequence({}) + next), next_tap, 0, ""},
        TzxCase{"20 pause", tzx_image(pause_or_stop(1000) + next), next_tap, 0, ""},
        TzxCase{"20 stop the tape", tzx_image(pause_or_stop(0) + next), next_tap, 0, ""},
        TzxCase{"21 group start and 22 group end",
                tzx_image(group_start("Side A") + next + group_end() + next), next_tap + next_tap, 0, ""},
        TzxCase{"21 group start of an empty name", tzx_image(group_start("") + next), next_tap, 0, ""},
        TzxCase{"23 a jump over a data block is not followed", tzx_image(jump(2) + next + next),
                next_tap + next_tap, 0, ""},
        TzxCase{"23 a jump back is not followed", tzx_image(next + jump(-1)), next_tap, 0, ""},
        TzxCase{"24 loop start and 25 loop end: the data once", tzx_image(loop_start(3) + next + loop_end()),
                next_tap, 0, ""},
        TzxCase{"26 call sequence of two calls, not followed", tzx_image(call_sequence({2, 0x0102}) + next),
                next_tap, 0, ""},
        TzxCase{"26 call sequence of 300 calls", tzx_image([] {
                    // Built by hand because call_sequence takes an initializer list, which a loop
                    // cannot fill. The count 300 is stored as 2C 01; a reader that took only the
                    // first byte would skip 44 calls instead of 300.
                    std::string calls = bytes({0x26}) + little_endian(300, 2);
                    // The offsets run from 0 to 299 and so differ from each other. After a skip of
                    // just 44 calls the next bytes would be 2C 00, the offset 44, and 2C would be
                    // taken for a block ID, which would spoil both the status and the messages.
                    for (int call = 0; call < 300; ++call)
                        calls += little_endian(call, 2);
                    return calls;
                }() + next),
                next_tap, 0, ""},
        TzxCase{"27 return from a sequence", tzx_image(next + return_from_sequence() + next),
                next_tap + next_tap, 0, ""},
        TzxCase{"28 select of 300 bytes, not followed",
                tzx_image(select_block({{1, std::string(150, 'a')}, {2, std::string(140, 'b')}}) + next), next_tap,
                0, ""},
        TzxCase{"2A stop if 48K", tzx_image(stop_if_48k() + next), next_tap, 0, ""},
        TzxCase{"2B signal level", tzx_image(signal_level(1) + next), next_tap, 0, ""},
        TzxCase{"30 text description", tzx_image(text_description("Original release") + next), next_tap, 0,
                ""},
        TzxCase{"30 text of 255 bytes", tzx_image(text_description(std::string(255, 't')) + next), next_tap, 0,
                ""},
        TzxCase{"31 message", tzx_image(message_block(5, "Press play") + next), next_tap, 0, ""},
        TzxCase{"32 archive info of 300 bytes",
                tzx_image(archive_info({{0x00, "Title"}, {0x01, std::string(200, 'p')}, {0xFF, std::string(80, 'c')}}) +
                          next),
                next_tap, 0, ""},
        TzxCase{"33 hardware type of two machines", tzx_image(hardware_type({{0, 0, 1}, {0, 3, 3}}) + next),
                next_tap, 0, ""},
        TzxCase{"34 emulation info", tzx_image(emulation_info() + next), next_tap, 0, ""},
        TzxCase{"35 custom info of 300 bytes", tzx_image(custom_info("POKEs", std::string(300, 'p')) + next),
                next_tap, 0, ""},
        TzxCase{"5A glue of two joined files", tzx_image(next + glue() + next), next_tap + next_tap, 0, ""},
        TzxCase{"every kind in a row",
                tzx_image(pure_tone(2168, 3223) + pulse_sequence({667, 735}) + pause_or_stop(0) +
                          group_start("G") + group_end() + jump(1) + loop_start(2) + loop_end() +
                          call_sequence({1}) + return_from_sequence() + select_block({{1, "one"}}) +
                          stop_if_48k() + signal_level(0) + text_description("T") + message_block(1, "M") +
                          archive_info({{0, "A"}}) + hardware_type({{0, 1, 2}}) + emulation_info() +
                          custom_info("C", "info") + glue() + next),
                next_tap, 0, ""}),
    CaseName());

// Each block kind TAP has no form for, and IDs the converter does not
// know, before a data block: one line each, the run goes on, status 6.
INSTANTIATE_TEST_SUITE_P(
    LeftOut, TzxBlocks,
    testing::Values(
        TzxCase{"15 direct recording", tzx_image(direct_recording("\x55\xAA\x55") + next), next_tap, 6,
                "Block 1 left out: ID 15, a direct recording, has no TAP form\n"},
        TzxCase{"16 C64 ROM data", tzx_image(block_of_length(0x16, "C64") + next), next_tap, 6,
                "Block 1 left out: ID 16, C64 ROM data, has no TAP form\n"},
        TzxCase{"17 C64 turbo data", tzx_image(block_of_length(0x17, "C64") + next), next_tap, 6,
                "Block 1 left out: ID 17, C64 turbo data, has no TAP form\n"},
        TzxCase{"18 CSW recording of 300 bytes", tzx_image(block_of_length(0x18, std::string(300, 'w')) + next),
                next_tap, 6, "Block 1 left out: ID 18, a CSW recording, has no TAP form\n"},
        TzxCase{"19 generalized data", tzx_image(block_of_length(0x19, "symbols") + next), next_tap, 6,
                "Block 1 left out: ID 19, generalized data, has no TAP form\n"},
        TzxCase{"40 snapshot of 300 bytes", tzx_image(snapshot(0, std::string(300, 's')) + next), next_tap, 6,
                "Block 1 left out: ID 40, a snapshot, has no TAP form\n"},
        TzxCase{"11 turbo speed data of 65536 bytes", tzx_image(turbo_speed_data(one_too_long) + next), next_tap,
                6, "Block 1 left out: ID 11, turbo speed data of 65536 bytes, is longer than a TAP block can be\n"},
        TzxCase{"11 turbo speed data of 70000 bytes",
                tzx_image(turbo_speed_data(std::string(70000, '\x10')) + next), next_tap, 6,
                "Block 1 left out: ID 11, turbo speed data of 70000 bytes, is longer than a TAP block can be\n"},
        TzxCase{"14 pure data of 65536 bytes", tzx_image(pure_data(one_too_long) + next), next_tap, 6,
                "Block 1 left out: ID 14, pure data of 65536 bytes, is longer than a TAP block can be\n"},
        TzxCase{"14 pure data of 65541 bytes, whose low two length bytes say 5",
                tzx_image(pure_data(std::string(65541, '\x14')) + next), next_tap, 6,
                "Block 1 left out: ID 14, pure data of 65541 bytes, is longer than a TAP block can be\n"},
        TzxCase{"4B a block of a later TZX version", tzx_image(block_of_length(0x4B, "kansas city") + next),
                next_tap, 6, "Block 1 left out: ID 4B is not a block of TZX 1.20\n"},
        TzxCase{"unknown ID 00", tzx_image(block_of_length(0x00, "") + next), next_tap, 6,
                "Block 1 left out: ID 00 is not a block of TZX 1.20\n"},
        TzxCase{"unknown ID 29 among the known ones", tzx_image(block_of_length(0x29, "29") + next), next_tap, 6,
                "Block 1 left out: ID 29 is not a block of TZX 1.20\n"},
        TzxCase{"unknown ID FF of 300 bytes", tzx_image(block_of_length(0xFF, std::string(300, 'x')) + next),
                next_tap, 6, "Block 1 left out: ID FF is not a block of TZX 1.20\n"},
        TzxCase{"the block number counts every block before it",
                tzx_image(next + text_description("T") + pause_or_stop(0) + block_of_length(0x18, "w") + next),
                next_tap + next_tap, 6, "Block 4 left out: ID 18, a CSW recording, has no TAP form\n"},
        TzxCase{"one line for each block left out",
                tzx_image(direct_recording("s") + next + block_of_length(0x4B, "k") + snapshot(1, "z")),
                next_tap, 6,
                "Block 1 left out: ID 15, a direct recording, has no TAP form\n"
                "Block 3 left out: ID 4B is not a block of TZX 1.20\n"
                "Block 4 left out: ID 40, a snapshot, has no TAP form\n"}),
    CaseName());

// Inputs that end inside a block: the whole blocks before it, the part of
// a data block whose length field is whole, one line, status 13.
INSTANTIATE_TEST_SUITE_P(
    Cut, TzxBlocks,
    testing::Values(
        TzxCase{"inside the file header's version", tzx_header().substr(0, 9), "", 13,
                "Input ends inside the TZX header\n"},
        TzxCase{"right after the signature", tzx_header().substr(0, 8), "", 13,
                "Input ends inside the TZX header\n"},
        TzxCase{"exactly between two blocks is a whole tape", tzx_image(next + text_description("T")), next_tap,
                0, ""},
        TzxCase{"right after an ID", tzx_image(next + bytes({0x20})), next_tap, 13,
                "Input ends inside block 2 (ID 20)\n"},
        TzxCase{"inside a data block's length field writes nothing of it",
                tzx_image(next + standard_speed_header(2000).substr(0, 4)), next_tap, 13,
                "Input ends inside block 2 (ID 10)\n"},
        TzxCase{"inside standard speed data: the length as stored and the bytes there",
                tzx_image(standard_speed_header(2000) + "ab"), bytes({0xD0, 0x07}) + "ab", 13,
                "Input ends inside block 1 (ID 10)\n"},
        TzxCase{"right after a data block's length field", tzx_image(standard_speed_header(2000)),
                bytes({0xD0, 0x07}), 13, "Input ends inside block 1 (ID 10)\n"},
        TzxCase{"inside turbo speed data's timings writes nothing of it",
                tzx_image(next + turbo_speed_header(3).substr(0, 13)), next_tap, 13,
                "Input ends inside block 2 (ID 11)\n"},
        TzxCase{"inside turbo speed data's length field", tzx_image(turbo_speed_header(3).substr(0, 18)), "", 13,
                "Input ends inside block 1 (ID 11)\n"},
        TzxCase{"inside turbo speed data: its length's low two bytes and the bytes there",
                tzx_image(turbo_speed_header(0x1234) + "abc"), bytes({0x34, 0x12}) + "abc", 13,
                "Input ends inside block 1 (ID 11)\n"},
        TzxCase{"inside pure data", tzx_image(pure_data_header(0xFFFF) + "a"), bytes({0xFF, 0xFF}) + "a", 13,
                "Input ends inside block 1 (ID 14)\n"},
        TzxCase{"inside a passed-over block's length field", tzx_image(next + select_block({}).substr(0, 2)),
                next_tap, 13, "Input ends inside block 2 (ID 28)\n"},
        TzxCase{"inside a passed-over block's text", tzx_image(text_description("TEXT").substr(0, 3)), "", 13,
                "Input ends inside block 1 (ID 30)\n"},
        TzxCase{"inside a fixed body", tzx_image(emulation_info().substr(0, 8)), "", 13,
                "Input ends inside block 1 (ID 34)\n"},
        TzxCase{"inside a left-out block's length field: no line of its own",
                tzx_image(block_of_length(0x18, "w").substr(0, 4)), "", 13, "Input ends inside block 1 (ID 18)\n"},
        TzxCase{"inside a left-out block's body: its line, then where the input ends",
                tzx_image(block_of_length(0x18, "csw").substr(0, 6)), "", 13,
                "Block 1 left out: ID 18, a CSW recording, has no TAP form\n"
                "Input ends inside block 1 (ID 18)\n"},
        TzxCase{"inside turbo data stated at 16777215 bytes", tzx_image(turbo_speed_header(0xFFFFFF) + "a"), "",
                13,
                "Block 1 left out: ID 11, turbo speed data of 16777215 bytes, is longer than a TAP block can be\n"
                "Input ends inside block 1 (ID 11)\n"},
        TzxCase{"inside an unknown block stated at 4294967295 bytes",
                tzx_image(bytes({0x4B, 0xFF, 0xFF, 0xFF, 0xFF, 0x00})), "", 13,
                "Block 1 left out: ID 4B is not a block of TZX 1.20\n"
                "Input ends inside block 1 (ID 4B)\n"},
        TzxCase{"a block left out before the cut: status 13",
                tzx_image(block_of_length(0x19, "g") + next + standard_speed_header(5)), next_tap + bytes({5, 0}),
                13,
                "Block 1 left out: ID 19, generalized data, has no TAP form\n"
                "Input ends inside block 3 (ID 10)\n"}),
    CaseName());

// Tapes as archives keep them, which some converters turn down whole or
// convert wrong.
std::string const header_data = bytes({0x00, 0x00}) + "GAME      " + bytes({0x10, 0x00, 0x0A, 0x00, 0x10, 0x00, 0x40});
// Eight bytes, so its TAP block starts with 08 00. It differs from header_data in length and in
// its first byte, FF against 00, so blocks that are swapped, repeated or lost show in the
// comparison.
std::string const program_data = bytes({0xFF, 0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D, 0xE6});

// Here the block under test mostly stands between the two data blocks, so the output proves that
// the conversion found its place again after it. In the last case the turbo speed data has 65836
// bytes, 01012C in hex; its low two bytes would state 300, and a block written with that length
// would make a TAP reader take the remaining 65536 bytes for further blocks.
INSTANTIATE_TEST_SUITE_P(
    ArchivedTapes, TzxBlocks,
    testing::Values(
        TzxCase{"a call sequence is passed over",
                tzx_image(standard_speed_data(header_data) + call_sequence({2, 3}) + jump(2) +
                          standard_speed_data(program_data) + return_from_sequence()),
                tap_block(header_data) + tap_block(program_data), 0, ""},
        TzxCase{"emulation info is passed over",
                tzx_image(emulation_info() + standard_speed_data(header_data) + standard_speed_data(program_data)),
                tap_block(header_data) + tap_block(program_data), 0, ""},
        TzxCase{"a CSW recording is left out, the rest kept",
                tzx_image(archive_info({{0, "Game"}}) + block_of_length(0x18, std::string(40, '\x81')) +
                          standard_speed_data(header_data) + standard_speed_data(program_data)),
                tap_block(header_data) + tap_block(program_data), 6,
                "Block 2 left out: ID 18, a CSW recording, has no TAP form\n"},
        TzxCase{"an extension block is left out, the rest kept",
                tzx_image(standard_speed_data(header_data) + block_of_length(0x4B, std::string(12, '\x01')) +
                          standard_speed_data(program_data)),
                tap_block(header_data) + tap_block(program_data), 6,
                "Block 2 left out: ID 4B is not a block of TZX 1.20\n"},
        TzxCase{"an empty data block is an empty TAP block",
                tzx_image(standard_speed_data(header_data) + standard_speed_data("") +
                          standard_speed_data(program_data)),
                tap_block(header_data) + bytes({0, 0}) + tap_block(program_data), 0, ""},
        TzxCase{"a turbo block of over 64 KiB is left out, not written with a cut length",
                tzx_image(standard_speed_data(header_data) + turbo_speed_data(std::string(65536 + 300, '\x55')) +
                          standard_speed_data(program_data)),
                tap_block(header_data) + tap_block(program_data), 6,
                "Block 2 left out: ID 11, turbo speed data of 65836 bytes, is longer than a TAP block can be\n"}),
    CaseName());

// The two version bytes are read but not judged: archives hold tapes of
// versions that never existed.
INSTANTIATE_TEST_SUITE_P(
    Version, TzxBlocks,
    testing::Values(
        TzxCase{"1.20", tzx_header(1, 20) + next, next_tap, 0, ""},
        TzxCase{"1.21, which never existed", tzx_header(1, 21) + next, next_tap, 0, ""},
        TzxCase{"10.01, the bytes of 1.10 swapped", tzx_header(10, 1) + next, next_tap, 0, ""},
        TzxCase{"0.00", tzx_header(0, 0) + next, next_tap, 0, ""},
        TzxCase{"255.255", tzx_header(255, 255) + next, next_tap, 0, ""}),
    CaseName());

// An input whose signature is wrong or incomplete. These have a suite of their own because such a
// run ends the process and returns no result to compare.
struct SignatureCase {
    char const* what;
    // Written out as plain literals with the version 01 14, which is 1.20. There is no zero byte
    // in them, which would end the string early when it is made from a literal.
    std::string tzx;
    // The end of the expected line: the byte wanted and the byte found, both in hex. End of input
    // appears as FFFFFFFF, which is -1 in 32 bits. The text is put into a regular expression, so a
    // new case must keep characters with a special meaning there out of it or escape them.
    char const* message;
};

class TzxSignature : public testing::TestWithParam<SignatureCase> {};

// The signature is compared byte by byte and the first difference decides the message. For
// "ZXTAPE!" the bytes Z, X and T match and the fourth is 41 where 61 is wanted, so the later
// capitals are not mentioned.
TEST_P(TzxSignature, EndsTheProcessWithStatus13AtTheFirstWrongByte)
{
    auto const& c = GetParam();
    // EXPECT_EXIT runs the call in a child process, so its exit does not end the test program, and
    // matches the child's standard error itself. That is why convert_in_memory is called directly:
    // the capture in convert_tzx_in_memory would take the message away before it could be matched.
    // The ^ and $ demand that this line is all that was written.
    EXPECT_EXIT(convert_in_memory(c.tzx, convert_tzx), testing::ExitedWithCode(13),
                std::string("^Input file format error, expected: ") + c.message + "\n$")
        << c.what;
}

// These inputs fail within the eight bytes up to and including 1A. An input that ends later,
// inside the version, is among the cut cases above: there the run returns with status 13 and a
// different message.
INSTANTIATE_TEST_SUITE_P(
    Header, TzxSignature,
    testing::Values(
        SignatureCase{"empty input", "", "5A, actual: FFFFFFFF"},
        SignatureCase{"a TAP image", program_tape(bytes({0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D})),
                      "5A, actual: 13"},
        SignatureCase{"end of input inside the signature", "ZXTa", "70, actual: FFFFFFFF"},
        SignatureCase{"end of input before the 1A byte", "ZXTape!", "1A, actual: FFFFFFFF"},
        SignatureCase{"capital letters", "ZXTAPE!\x1A\x01\x14", "61, actual: 41"},
        SignatureCase{"another mark", "ZXTape?\x1A\x01\x14", "21, actual: 3F"},
        SignatureCase{"the 1A byte turned into a line end", "ZXTape!\n\x01\x14", "1A, actual: 0A"}),
    CaseName());

// One small tape cut at every point.
struct Piece {
    // The block as the builder made it, complete. The test does the cutting on the joined tape, so
    // this remains the measure of whether all of the block is there.
    std::string block;
    // The point at which a block starts to show in the results: with this many bytes there, a kept
    // block has its TAP length written and a left-out block has its message. For turbo speed data
    // it is 19: the ID, six numbers of two bytes, one byte of used bits, two of pause and three of
    // length. For passed-over blocks the test does not consult it.
    std::size_t header_size; // the ID, the fixed bytes and the length field
    // Selects what the block adds to the expected results: kept adds TAP bytes, left_out adds a
    // line and status 6, and passed_over adds nothing unless the input ends inside it.
    enum { kept, passed_over, left_out } kind;
    // Empty by default so that the kept and passed-over pieces can omit it; a left_out piece has
    // to give it.
    char const* left_out_as = ""; // the message's words after "left out: "
};

// Works out the expected results for each cut from the list of pieces alone, then compares them
// with a real run. The tape is 74 bytes long: 10 of header and 64 of blocks. A kind added to the
// list needs a header_size that agrees with its builder, or the expectation is wrong rather than
// the conversion.
TEST(TzxCut, AtEveryPointKeepsTheWholeBlocksAndTheDataThere)
{
    std::vector<Piece> const pieces = {
        {standard_speed_data("HEADER"), 5, Piece::kept},
        {pause_or_stop(100), 3, Piece::passed_over},
        {turbo_speed_data("TURBO"), 19, Piece::kept},
        {text_description("hi"), 2, Piece::passed_over},
        {block_of_length(0x18, "csw"), 5, Piece::left_out, "ID 18, a CSW recording, has no TAP form"},
        {pure_data("PD"), 11, Piece::kept},
        {group_end(), 1, Piece::passed_over},
    };
    std::string tzx = tzx_header();
    for (auto const& piece : pieces)
        tzx += piece.block;

    // Starts at 8, just after the signature, because a shorter input would end the process and the
    // test program with it. The upper bound is included, so the last round converts the uncut
    // tape; that one expects status 6 for its CSW block.
    for (std::size_t cut = tzx_header().size() - 2; cut <= tzx.size(); ++cut) {
        // Adds the cut to any failure reported in this round, without which the failures of the 67
        // rounds could not be told apart.
        SCOPED_TRACE("input cut after " + std::to_string(cut) + " bytes");
        std::string tap;
        // Cuts of 8 and 9 bytes end inside the version. A cut of 10 leaves a header with no
        // blocks, which is a whole, empty tape with status 0.
        int status = cut < tzx_header().size() ? 13 : 0;
        std::string messages = status ? "Input ends inside the TZX header\n" : "";
        // The offset in the tape where block n begins; the first block follows the ten bytes of
        // the header.
        std::size_t start = tzx_header().size();
        // Only 13 ends the walk; after a left-out block, with status 6, it goes on. The test start
        // < cut makes a cut exactly between two blocks a whole tape: without it the next block
        // would count as begun with no bytes there. It also keeps the unsigned subtraction below
        // from wrapping. The number n starts at 1 to match the messages.
        for (std::size_t n = 1; status != 13 && n <= pieces.size() && start < cut; ++n) {
            auto const& piece = pieces[n - 1];
            // How many bytes of this block the cut leaves, at most its full size. With a cut of
            // 45, the turbo speed block that begins at 24 has 21 of its 24 bytes.
            std::size_t const there = std::min(cut - start, piece.block.size());
            // The full TAP block is built first and shortened afterwards, so its length bytes
            // state the stored length and not the number of bytes there. In the example of 21
            // bytes, 2 + 21 - 19 is 4, which leaves 05 00 and "TU". With fewer bytes than the
            // header nothing is expected, and the subtraction would wrap.
            if (piece.kind == Piece::kept && there >= piece.header_size)
                tap += tap_block(piece.block.substr(piece.header_size)).substr(0, 2 + there - piece.header_size);
            // The line is due as soon as the length field is whole, even if the body is cut. It
            // comes before the check for the end of the input, so a cut at 58, six bytes into the
            // CSW block, expects both lines in this order.
            if (piece.kind == Piece::left_out && there >= piece.header_size) {
                messages += "Block " + std::to_string(n) + " left out: " + piece.left_out_as + "\n";
                status = 6;
            }
            // A block with exactly all its bytes there is whole, even when the input ends right
            // after it.
            if (there < piece.block.size()) {
                // Two hex digits and the closing zero.
                char id[3];
                // The cast keeps an ID of 80 or above from becoming a negative number where char
                // is signed, which would print as FFFFFF and more digits.
                std::snprintf(id, sizeof id, "%02X", static_cast<unsigned char>(piece.block[0]));
                messages += "Input ends inside block " + std::to_string(n) + " (ID " + id + ")\n";
                // Replaces a 6 set by an earlier block or by this one, and stops the loop.
                status = 13;
            }
            start += piece.block.size();
        }
        // substr leaves the tape itself unchanged for the next round.
        auto const run = convert_tzx_in_memory(tzx.substr(0, cut));
        EXPECT_EQ(run.tap, tap);
        EXPECT_EQ(run.status, status);
        EXPECT_EQ(run.messages, messages);
    }
}

// Every test tape, as a TZX image of standard speed blocks with blocks of
// no tape data around them, gives back the TAP image byte for byte.
class TapeAsTzx : public testing::TestWithParam<std::string> {};

TEST_P(TapeAsTzx, GivesBackTheTapImage)
{
    // TAPES_DIR has to be a string literal, as it is joined to the "/" by the compiler. The
    // extension is put back here because file_stems removed it.
    auto const tape = read_file(TAPES_DIR "/" + GetParam() + ".tap");
    // An ASSERT, as the lines below dereference the optional, which is undefined when the file
    // could not be opened.
    ASSERT_TRUE(tape);
    // The three extra blocks stand before each data block, not just at the start, so the
    // conversion has to pass over them again between any two TAP blocks.
    auto const run = convert_tzx_in_memory(
        tzx_from_tap(*tape, text_description("side A") + pause_or_stop(1000) + archive_info({{0, "T"}})));
    // This needs a tape file made of whole TAP blocks. tzx_from_tap drops a single byte left at
    // the end, and for a last block that is cut it states the length of the bytes there, so such a
    // file would fail here without any fault in the conversion.
    EXPECT_EQ(run.tap, *tape);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, "");
}

// The folder is read when the tests are registered, so another .tap file in it becomes another
// test. The stem is used as the test's name, and GoogleTest accepts only letters, digits and
// underscores there, without duplicates, which limits how a tape file may be named.
INSTANTIATE_TEST_SUITE_P(Zmakebas, TapeAsTzx, testing::ValuesIn(file_stems(TAPES_DIR, ".tap")),
                         [](testing::TestParamInfo<std::string> const& tape) { return tape.param; });

} // namespace
