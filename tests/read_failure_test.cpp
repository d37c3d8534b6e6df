// A read that fails part-way through the tape ends the listing there, even
// when the stream would deliver more bytes afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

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

class FailingRead : public testing::TestWithParam<std::size_t> {};

TEST_P(FailingRead, EndsTheListingWhereTheTapeWasCut)
{
    FlakySource source{tape, GetParam()};
    std::FILE* in = fopencookie(&source, "r", {read_flaky, nullptr, nullptr, nullptr});
    std::string const listing = listing_from(in);

    EXPECT_TRUE(std::ferror(in));
    EXPECT_EQ(listing, convert_in_memory(tape.substr(0, GetParam())).listing);
    std::fclose(in);
}

// From just after the data block's flag to the checksum.
INSTANTIATE_TEST_SUITE_P(Input, FailingRead, testing::Values(24, 25, 27, 28, 100, 200, tape.size() - 1));

} // namespace
