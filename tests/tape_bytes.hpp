// Building tape images from bytes, and converting them in memory.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "memory_streams.hpp"

inline std::string bytes(std::initializer_list<int> values)
{
    std::string result;
    for (int const value : values)
        result += static_cast<char>(value);
    return result;
}

// A header block for a BASIC program called `name` (ten bytes, blank
// padded when shorter), saved with no autostart line. Its program and
// data lengths are the largest there are, so that tapelist takes every
// byte of any data block for the program; lystrel reads neither.
inline std::string header_block(std::string_view name)
{
    std::string block = bytes({0x13, 0x00, 0x00, 0x00});
    block += name;
    block.append(10 - name.size(), ' ');
    return block + bytes({0xFF, 0xFF, 0x00, 0x80, 0xFF, 0xFF, 0x5A});
}

// A data block whose length covers `program` exactly, then its checksum.
inline std::string data_block(std::string_view program)
{
    std::size_t const length = program.size() + 2;
    std::string block = bytes({static_cast<int>(length & 0xFF), static_cast<int>(length >> 8), 0xFF});
    return block + std::string(program) + bytes({0xC5});
}

// A program line as the Spectrum stores it: its number (high byte first),
// the length of its text (low byte first), then its text and 0x0D.
inline std::string basic_line(int number, std::string_view text)
{
    std::size_t const length = text.size() + 1;
    return bytes({number >> 8, number & 0xFF, static_cast<int>(length & 0xFF), static_cast<int>(length >> 8)}) +
           std::string(text) + bytes({0x0D});
}

inline std::string program_tape(std::string_view program)
{
    return header_block("TEST") + data_block(program);
}

// The second line of lystrel's preamble, and of tapelist's.
std::string const lystrel_line =
    "; lystrel " LYSTREL_VERSION " - turns the BASIC program of a TAP tape image into a text listing\n";
std::string const tapelist_line =
    "; tapelist " LYSTREL_VERSION " - lists every BASIC program of a tape or other image as it is stored\n";

// The preamble lystrel writes before the program lines.
inline std::string preamble(std::string_view shown_name)
{
    return "; lystrel - Sinclair ZX Spectrum Basic source code generator\n" + lystrel_line +
           ";\n"
           "; generated from a tape file named: \"" + std::string(shown_name) + "\"\n"
           ";\n";
}

// Listings as lystrel writes them, as tapelist writes them: with its own
// second line in each preamble.
inline std::string as_tapelist(std::string listing)
{
    for (std::size_t at = listing.find(lystrel_line); at != std::string::npos; at = listing.find(lystrel_line, at))
        listing.replace(at, lystrel_line.size(), tapelist_line);
    return listing;
}

// The preamble tapelist writes for a tape's program named `shown_name`.
inline std::string tapelist_preamble(std::string_view shown_name)
{
    return as_tapelist(preamble(shown_name));
}
