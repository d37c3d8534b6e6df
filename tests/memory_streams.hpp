// Running a conversion on memory streams.
//
// Where the C library has streams on memory (fmemopen, open_memstream)
// they are used; elsewhere (the build tests which: cmake/platform.cmake) a
// temporary file takes their place, which the conversion cannot tell
// apart: the same bytes, the same end, the same position after the run.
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

#if LYSTREL_HAVE_MEMORY_STREAMS

// A stream that reads `bytes`, which must outlive it.
inline std::FILE* open_reading(std::string& bytes)
{
    return fmemopen(bytes.data(), bytes.size(), "r");
}

// A stream that keeps what is written to it, until close_capture.
struct Capture {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
};

inline std::string close_capture(Capture& capture)
{
    std::fclose(capture.stream);
    std::string bytes(capture.buffer, capture.size);
    std::free(capture.buffer);
    return bytes;
}

#else

// An empty temporary file open for writing and reading.
inline std::FILE* scratch_file()
{
    std::FILE* file = std::tmpfile();
    if (!file) {
        std::perror("cannot make a temporary file for a test stream");
        std::abort();
    }
    return file;
}

inline std::FILE* open_reading(std::string& bytes)
{
    std::FILE* file = scratch_file();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

struct Capture {
    std::FILE* stream = scratch_file();
};

inline std::string close_capture(Capture& capture)
{
    std::string bytes(static_cast<std::size_t>(std::ftell(capture.stream)), '\0');
    std::rewind(capture.stream);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), capture.stream));
    std::fclose(capture.stream);
    return bytes;
}

#endif

// Runs `conversion` of the tape read from `in`, and returns what it wrote.
inline std::string listing_from(std::FILE* in, ConversionRun conversion = convert_tape)
{
    Capture out;
    conversion(in, out.stream);
    return close_capture(out);
}

// Runs `conversion` (the whole conversion, unless another is named) of
// `tape` on memory streams.
inline Conversion convert_in_memory(std::string const& tape, ConversionRun conversion = convert_tape)
{
    std::string input = tape;
    std::FILE* in = open_reading(input);
    std::string listing = listing_from(in, conversion);
    long const bytes_read = std::ftell(in);
    std::fclose(in);
    return {std::move(listing), bytes_read};
}
