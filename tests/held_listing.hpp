// tapelist's run on an image held whole, in memory, and what its listing
// of a program from an image is: that of a tape of the program, with the
// name line saying where it came from.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tapelist/every_program.hpp"
#include "tzx_bytes.hpp"

inline TzxRun list_in_memory(std::string const& input)
{
    return with_messages([&] { return convert_in_memory(input, list_every_program<std::FILE>); });
}

// tapelist's listing of the program of `tape`, a tape of one, with
// `tape_words` of its name line put as `words`.
inline std::string listed_as(std::string const& tape, std::string_view tape_words, std::string_view words)
{
    std::string listing = list_in_memory(tape).tap;
    listing.replace(listing.find(tape_words), tape_words.size(), words);
    return listing;
}

// tapelist's listing of the program of `tape`, a tape of one, as that of
// a file of an image, whose name line says "a disk file named", say.
inline std::string as_image_file(std::string const& tape, std::string_view origin)
{
    return listed_as(tape, "; generated from a tape file named: ", "; generated from " + std::string(origin) + ": ");
}

inline std::string with_byte_at(std::string image, std::size_t at, char byte)
{
    image[at] = byte;
    return image;
}

// An image, and what tapelist lists of it.
struct ImageCase {
    char const* what;
    std::string image;
    // For each program listed, the tape whose program it lists as.
    std::vector<std::string> listed;
    int status;
    std::string messages;
};

// Lists `image` and checks the listing, the status and the lines on
// standard error, and that the whole image was read.
inline void expect_image_listed(std::string const& image, std::string const& listing, int status,
                                std::string const& messages)
{
    auto const run = list_in_memory(image);
    EXPECT_EQ(run.tap, listing);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.messages, messages);
    EXPECT_EQ(run.bytes_read, static_cast<long>(image.size())) << "the whole image is read";
}

// Checks tapelist's listing of an image, whose files' name lines say
// `origin`.
inline void expect_image_listing(ImageCase const& c, std::string_view origin)
{
    std::string expected;
    for (auto const& tape : c.listed)
        expected += as_image_file(tape, origin);
    expect_image_listed(c.image, expected, c.status, c.messages);
}

// An input that lists nothing, told as an image or a tape by the last
// line it writes on standard error.
struct ToldCase {
    char const* what;
    std::string input;
    std::string last_message;
};

inline void expect_told(ToldCase const& c)
{
    auto const run = list_in_memory(c.input);
    EXPECT_EQ(run.tap, "");
    EXPECT_EQ(run.status, 13);
    ASSERT_GE(run.messages.size(), c.last_message.size());
    EXPECT_EQ(run.messages.substr(run.messages.size() - c.last_message.size()), c.last_message);
}
