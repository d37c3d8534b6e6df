// A read that fails part-way through the tape ends the listing, or the TAP
// image, there, even when the stream would deliver more bytes afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "case_name.hpp"
#include "memory_streams.hpp"
#include "test_files.hpp"
#include "tapelist/every_program.hpp"
#include "tzx_bytes.hpp"

namespace {

// A tape source whose read fails once at byte `fail_at`, then goes on
// delivering the rest as if nothing had happened.
struct FlakySource {
    std::string tape;
    std::size_t fail_at;
    std::size_t position = 0;
    bool failed = false;
};

ssize_t read_flaky(void* cookie, char* buffer, std::size_t size)
{
    auto& source = *static_cast<FlakySource*>(cookie);
    if (source.position == source.fail_at && !source.failed) {
        source.failed = true;
        errno = EIO;
        return -1;
    }
    std::size_t const end = source.failed ? source.tape.size() : source.fail_at;
    std::size_t const count = std::min(size, end - source.position);
    source.tape.copy(buffer, count, source.position);
    source.position += count;
    return static_cast<ssize_t>(count);
}

// A stream that reads `source`.
std::FILE* flaky_stream(FlakySource& source)
{
    return fopencookie(&source, "r", {read_flaky, nullptr, nullptr, nullptr});
}

std::string const tape = read_file(TAPES_DIR "/guess.tap").value();

struct CutCase {
    char const* what;
    std::size_t fail_at; // the offset in the tape of the read that fails
};

class FailingRead : public testing::TestWithParam<CutCase> {};

TEST_P(FailingRead, EndsTheListingWhereTheTapeWasCut)
{
    auto const& c = GetParam();
    FlakySource source{tape, c.fail_at};
    std::FILE* in = flaky_stream(source);
    std::string const listing = listing_from(in);

    EXPECT_TRUE(std::ferror(in));
    EXPECT_EQ(listing, convert_in_memory(tape.substr(0, c.fail_at)).listing);
    std::fclose(in);
}

// From just after the data block's flag to the checksum.
INSTANTIATE_TEST_SUITE_P(
    Input, FailingRead,
    testing::Values(CutCase{"at the first line number", 24},
                    CutCase{"inside the first line number", 25},
                    CutCase{"inside the first line length", 27},
                    CutCase{"at the first line text", 28},
                    CutCase{"at tape byte 100", 100},
                    CutCase{"at tape byte 200", 200},
                    CutCase{"at the checksum", tape.size() - 1}),
    CaseName());

// A read that fails before the first program line (inside the header
// block, the data block's length or its flag, the TZX signature) is no
// format error: the run does not end with one, writes nothing, or only the
// preamble of a header it read whole, says nothing, and leaves the failure
// for the end of the run to report.
struct EarlyCutCase {
    char const* what;
    std::string input;
    std::size_t fail_at;
    std::string written;
    void (*run)(std::FILE*, std::FILE*) = convert_tape;
};

class FailingEarlyRead : public testing::TestWithParam<EarlyCutCase> {};

TEST_P(FailingEarlyRead, IsNoFormatError)
{
    auto const& c = GetParam();
    FlakySource source{c.input, c.fail_at};
    std::FILE* in = flaky_stream(source);
    auto const run = with_messages([&] { return run_conversion(in, c.run); });

    EXPECT_TRUE(std::ferror(in));
    EXPECT_EQ(run.tap, c.written);
    EXPECT_EQ(run.messages, "");
    std::fclose(in);
}

// The preamble that lystrel writes of a header read whole: guess.tap's
// header, its data block's length and flag, and nothing after them.
std::string const guess_preamble = convert_in_memory(tape.substr(0, 24)).listing;
void tzx_to_tap(std::FILE* in, std::FILE* out)
{
    convert_tzx(in, out);
}
void tapelist_run(std::FILE* in, std::FILE* out)
{
    list_every_program(in, out);
}

INSTANTIATE_TEST_SUITE_P(
    Input, FailingEarlyRead,
    testing::Values(EarlyCutCase{"at the first byte", tape, 0, ""},
                    EarlyCutCase{"inside the header's leading bytes", tape, 2, ""},
                    EarlyCutCase{"inside the name", tape, 8, ""},
                    EarlyCutCase{"at the header's checksum", tape, 20, ""},
                    EarlyCutCase{"inside the data block's length", tape, 22, guess_preamble},
                    EarlyCutCase{"at the data block's flag", tape, 23, guess_preamble},
                    EarlyCutCase{"at the TZX signature's first byte", tzx_from_tap(tape), 0, "", tzx_to_tap},
                    EarlyCutCase{"inside the TZX signature", tzx_from_tap(tape), 5, "", tzx_to_tap},
                    EarlyCutCase{"at the signature's last byte", tzx_from_tap(tape), 7, "", tzx_to_tap},
                    EarlyCutCase{"a TZX signature for tapelist", tzx_from_tap(tape), 5, "", tapelist_run},
                    EarlyCutCase{"what could start a ZIP archive, for tapelist", "PK\x03\x04" + tape, 2, "",
                                 tapelist_run}),
    CaseName());

// tzx2tap writes what it has of the block being read, as where the input
// ends, but does not report the input as ending there: the run reports the
// failed read when it ends.
std::string const tzx = tzx_image(standard_speed_data("HEADER") + text_description("text") +
                                  block_of_length(0x18, "csw") + turbo_speed_data("TURBO"));

struct TzxCutCase {
    char const* what;
    std::size_t fail_at; // the offset in the TZX image of the read that fails
    char const* messages;
};

class FailingTzxRead : public testing::TestWithParam<TzxCutCase> {};

TEST_P(FailingTzxRead, EndsTheTapWhereTheTapeWasCutWithoutALineOfItsOwn)
{
    auto const& c = GetParam();
    FlakySource source{tzx, c.fail_at};
    std::FILE* in = flaky_stream(source);
    auto const run = convert_tzx_from(in);

    EXPECT_TRUE(std::ferror(in));
    EXPECT_EQ(run.tap, convert_tzx_in_memory(tzx.substr(0, c.fail_at)).tap);
    EXPECT_EQ(run.messages, c.messages);
    std::fclose(in);
}

char const csw_left_out[] = "Block 3 left out: ID 18, a CSW recording, has no TAP form\n";

INSTANTIATE_TEST_SUITE_P(
    Input, FailingTzxRead,
    testing::Values(TzxCutCase{"inside the version", 9, ""},
                    TzxCutCase{"at the first block's ID", 10, ""},
                    TzxCutCase{"inside a data block's length field", 14, ""},
                    TzxCutCase{"inside a data block's data", 17, ""},
                    TzxCutCase{"inside a passed-over block", 23, ""},
                    TzxCutCase{"inside a left-out block's length field", 28, ""},
                    TzxCutCase{"inside a left-out block's body", 32, csw_left_out},
                    TzxCutCase{"at the last block's ID", 35, csw_left_out},
                    TzxCutCase{"inside turbo speed data's timings", 40, csw_left_out},
                    TzxCutCase{"inside turbo speed data", 55, csw_left_out},
                    TzxCutCase{"at turbo speed data's last byte", tzx.size() - 1, csw_left_out}),
    CaseName());

// tapelist lists what it has of the program being read, as where the input
// ends, but says nothing of the rest of the tape: not that it ends, nor
// that a program has no data block, nor that the tape holds no program.
std::string const two_programs = tape + tape;

struct TapelistCutCase {
    char const* what;
    std::string tape;
    std::size_t fail_at;
    char const* messages;
};

class FailingTapelistRead : public testing::TestWithParam<TapelistCutCase> {};

TEST_P(FailingTapelistRead, EndsTheListingsWhereTheTapeWasCutWithoutALineOfItsOwn)
{
    auto const& c = GetParam();
    FlakySource source{c.tape, c.fail_at};
    std::FILE* in = flaky_stream(source);
    auto const run = with_messages([&] { return run_conversion(in, list_every_program<std::FILE>); });
    auto const cut = with_messages([&] { return convert_in_memory(c.tape.substr(0, c.fail_at), list_every_program<std::FILE>); });

    EXPECT_TRUE(std::ferror(in));
    EXPECT_EQ(run.tap, cut.tap);
    EXPECT_EQ(run.messages, c.messages);
    std::fclose(in);
}

INSTANTIATE_TEST_SUITE_P(
    Input, FailingTapelistRead,
    testing::Values(TapelistCutCase{"inside the first header", two_programs, 10, ""},
                    TapelistCutCase{"at the first data block's length", two_programs, 21, ""},
                    TapelistCutCase{"inside the first program", two_programs, 100, ""},
                    TapelistCutCase{"inside the second program", two_programs, tape.size() + 100, ""},
                    TapelistCutCase{"inside a TZX data block", tzx_from_tap(two_programs), 40, ""},
                    TapelistCutCase{"after a TZX block left out", tzx + tzx_from_tap(tape).substr(10), 40,
                                    csw_left_out}),
    CaseName());

} // namespace
