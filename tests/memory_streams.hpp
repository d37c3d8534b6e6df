// Running a conversion on memory streams.
//
// Where the C library has streams on memory (fmemopen, open_memstream)
// they are used; elsewhere (the build tests which: cmake/platform.cmake)
// a file takes their place, which the conversion cannot tell apart: the
// same bytes, the same end, the same position after the run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>

#include "convert/program_listing.hpp"

struct Conversion {
    std::string listing; // what the conversion wrote: a listing, or a TAP image
    long bytes_read;
    int status; // what the conversion returned, or 0 for one that returns nothing
};

// lystrel's conversions return nothing (a format error ends the process);
// tzx2tap's returns the status to end with. Either kind can be run.
using ConversionRun = void (*)(std::FILE*, std::FILE*);

#if LYSTREL_HAVE_MEMORY_STREAMS

// A stream that reads the tape `bytes`.
struct TapeStream {
    std::string bytes;
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "r");
};

inline void close_tape(TapeStream& tape)
{
    std::fclose(tape.stream);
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

#include <gtest/gtest.h>

#include <cctype>

// The name of a new file in the working folder, after the running test and
// a count, so that the test processes that ctest runs side by side never
// share one. (tmpfile() is no help: the Windows C runtime names its files
// by the clock, alike in two processes, and puts them where a user may not
// write.) A file is removed when its stream is closed; only a test that
// ends its process, such as a death test, leaves its files, which the
// next run of that test writes over.
inline std::string scratch_path()
{
    static int count = 0;
    std::string name = "scratch";
    if (auto const* test = testing::UnitTest::GetInstance()->current_test_info())
        name = name + "-" + test->test_suite_name() + "-" + test->name();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    }
    return name + "-" + std::to_string(++count);
}

inline std::FILE* open_scratch(std::string const& path, std::string const& bytes = "")
{
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    if (!file) {
        std::perror(("cannot make the file " + path + " for a test stream").c_str());
        std::abort();
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

struct TapeStream {
    std::string bytes;
    std::string path = scratch_path();
    std::FILE* stream = open_scratch(path, bytes);
};

inline void close_tape(TapeStream& tape)
{
    std::fclose(tape.stream);
    std::remove(tape.path.c_str());
}

struct Capture {
    std::string path = scratch_path();
    std::FILE* stream = open_scratch(path);
};

inline std::string close_capture(Capture& capture)
{
    std::string bytes(static_cast<std::size_t>(std::ftell(capture.stream)), '\0');
    std::rewind(capture.stream);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), capture.stream));
    std::fclose(capture.stream);
    std::remove(capture.path.c_str());
    return bytes;
}

#endif

// Runs `conversion` of the tape read from `in`: what it wrote, how far it
// read and its status.
template <class Run>
Conversion run_conversion(std::FILE* in, Run conversion)
{
    Capture out;
    int status = 0;
    if constexpr (std::is_void_v<decltype(conversion(in, out.stream))>)
        conversion(in, out.stream);
    else
        status = conversion(in, out.stream);
    std::string written = close_capture(out);
    return {std::move(written), std::ftell(in), status};
}

// Runs `conversion` (the whole conversion, unless another is named) of the
// tape read from `in`, and returns what it wrote.
template <class Run = ConversionRun>
std::string listing_from(std::FILE* in, Run conversion = convert_tape)
{
    return run_conversion(in, conversion).listing;
}

// Runs `conversion` (the whole conversion, unless another is named) of
// `tape` on memory streams.
template <class Run = ConversionRun>
Conversion convert_in_memory(std::string const& tape, Run conversion = convert_tape)
{
    TapeStream in{tape};
    Conversion result = run_conversion(in.stream, conversion);
    close_tape(in);
    return result;
}
