// Whole listings of real tapes, made by zmakebas from the BASIC sources
// beside them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tape_bytes.hpp"

namespace {

std::string file_contents(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SavedProgram : public testing::TestWithParam<char const*> {};

TEST_P(SavedProgram, IsListedWhole)
{
    std::string const stem = std::string(TAPES_DIR "/") + GetParam();
    std::string const tape = file_contents(stem + ".tap");
    auto const result = convert_in_memory(tape);
    EXPECT_EQ(result.listing, file_contents(stem + ".lst"));
    EXPECT_EQ(result.bytes_read, static_cast<long>(tape.size()));
}

INSTANTIATE_TEST_SUITE_P(Zmakebas, SavedProgram, testing::Values("guess", "pattern", "inventory"));

} // namespace
