// Building tape images from bytes, and converting them in memory.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "convert/program_listing.hpp"

inline std::string bytes(std::initializer_list<int> values)
{
    std::string result;
    for (int const value : values)
        result += static_cast<char>(value);
    return result;
}

// A header block for a BASIC program called `name` (ten bytes, blank
// padded when shorter); the fields after the name hold arbitrary values.
inline std::string header_block(std::string_view name)
{
    std::string block = bytes({0x13, 0x00, 0x00, 0x00});
    block += name;
    block.append(10 - name.size(), ' ');
    return block + bytes({0x38, 0x00, 0x0A, 0x00, 0x38, 0x00, 0x5A});
}

// A data block whose length covers `program` exactly, then its checksum.
inline std::string data_block(std::string_view program)
{
    std::size_t const length = program.size() + 2;
    std::string block = bytes({static_cast<int>(length & 0xFF), static_cast<int>(length >> 8), 0xFF});
    return block + std::string(program) + bytes({0xC5});
}

inline std::string program_tape(std::string_view program)
{
    return header_block("TEST") + data_block(program);
}

// The preamble the tool writes before the program lines.
inline std::string preamble(std::string_view shown_name)
{
    return "; lystrel - Sinclair ZX Spectrum Basic source code generator\n"
           "; lystrel " LYSTREL_VERSION " lists the BASIC program saved in a ZX Spectrum tape image\n"
           ";\n"
           "; generated from a tape file named: \"" + std::string(shown_name) + "\"\n"
           ";\n";
}

struct Conversion {
    std::string listing;
    long bytes_read;
};

// Runs the whole conversion of `tape` on memory streams.
inline Conversion convert_in_memory(std::string const& tape)
{
    std::string input = tape;
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    convert_tape(in, out);
    long const bytes_read = std::ftell(in);
    std::fclose(in);
    std::fclose(out);
    Conversion result{std::string(buffer, size), bytes_read};
    std::free(buffer);
    return result;
}
