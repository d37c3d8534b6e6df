// Whole listings of real tapes, made by zmakebas from the BASIC sources
// beside them.

#include <gtest/gtest.h>

#include "memory_streams.hpp"
#include "test_files.hpp"

namespace {

class SavedProgram : public testing::TestWithParam<char const*> {};

TEST_P(SavedProgram, IsListedWhole)
{
    std::string const stem = std::string(TAPES_DIR "/") + GetParam();
    auto const tape = read_file(stem + ".tap");
    ASSERT_TRUE(tape);
    auto const result = convert_in_memory(*tape);
    EXPECT_EQ(result.listing, read_file(stem + ".lst"));
    EXPECT_EQ(result.bytes_read, static_cast<long>(tape->size()));
}

INSTANTIATE_TEST_SUITE_P(Zmakebas, SavedProgram, testing::Values("guess", "pattern", "inventory"),
                         [](testing::TestParamInfo<char const*> const& tape) { return std::string(tape.param); });

} // namespace
