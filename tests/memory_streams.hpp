// Running a conversion on memory streams.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "convert/program_listing.hpp"

struct Conversion {
    std::string listing;
    long bytes_read;
};

using ConversionRun = void (*)(std::FILE*, std::FILE*);

// Runs `conversion` of the tape read from `in`, and returns what it wrote.
inline std::string listing_from(std::FILE* in, ConversionRun conversion = convert_tape)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    conversion(in, out);
    std::fclose(out);
    std::string listing(buffer, size);
    std::free(buffer);
    return listing;
}

// Runs `conversion` (the whole conversion, unless another is named) of
// `tape` on memory streams.
inline Conversion convert_in_memory(std::string const& tape, ConversionRun conversion = convert_tape)
{
    std::string input = tape;
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    std::string listing = listing_from(in, conversion);
    long const bytes_read = std::ftell(in);
    std::fclose(in);
    return {std::move(listing), bytes_read};
}
