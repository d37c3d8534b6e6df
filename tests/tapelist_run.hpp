// tapelist's run on a memory stream, and the listing of a tape's program
// as another kind of input names where it came from.
#pragma once

#include <string>
#include <string_view>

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
