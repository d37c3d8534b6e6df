// tapelist's run on an image that it holds whole, in memory, held up
// against what it must do: the kinds of image share the one check.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tapelist/every_program.hpp"
#include "tzx_bytes.hpp"

// Lists `image` and checks the listing, the status and the lines on
// standard error, and that the whole image was read.
inline void expect_image_listed(std::string const& image, std::string const& listing, int status,
                                std::string const& messages)
{
    TzxRun const run = with_messages([&] { return convert_in_memory(image, list_every_program<std::FILE>); });
    EXPECT_EQ(run.tap, listing);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.messages, messages);
    EXPECT_EQ(run.bytes_read, static_cast<long>(image.size())) << "the whole image is read";
}
