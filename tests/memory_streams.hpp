// Running a conversion on memory streams.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/program_listing.hpp"

struct Conversion {
    std::string listing;
    long bytes_read;
};

// Runs `conversion` (the whole conversion, unless another is named) of
// `tape` on memory streams.
inline Conversion convert_in_memory(std::string const& tape,
                                    void (*conversion)(std::FILE*, std::FILE*) = convert_tape)
{
    std::string input = tape;
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    conversion(in, out);
    long const bytes_read = std::ftell(in);
    std::fclose(in);
    std::fclose(out);
    Conversion result{std::string(buffer, size), bytes_read};
    std::free(buffer);
    return result;
}
