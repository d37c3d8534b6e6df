// A read that fails part-way through the tape ends the listing there, even
// when the stream would deliver more bytes afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "case_name.hpp"
#include "memory_streams.hpp"
#include "test_files.hpp"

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
    std::FILE* in = fopencookie(&source, "r", {read_flaky, nullptr, nullptr, nullptr});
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

} // namespace
