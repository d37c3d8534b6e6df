// The header block of a saved BASIC program, and the preamble it
// produces.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

#include "filter/byte_input.hpp"

// The offset of the name in a header block, after its length, flag and
// type bytes.
constexpr int tape_name_offset = 4;

// A tape's name as the preamble shows it: at most ten characters, then NUL.
using TapeName = std::array<char, 11>;

// Reads the ten name bytes of a header block and drops the blanks that pad
// them. `Input` is std::FILE or HeldBytes, here and below.
template <class Input>
TapeName read_tape_name(Input* in);

// Reads the whole header block of a BASIC program and tests its leading
// bytes; returns the tape's name.
template <class Input>
TapeName read_header_block(Input* in);

// The name as text, up to its first NUL: a tape's, or another name held
// the same way. (The loop is bounded by the name's size, so that no call
// of strlen, a symbol more to bind at every start, takes its place.)
template <std::size_t size>
std::string_view name_text(std::array<char, size> const& name)
{
    std::size_t length = 0;
    while (length < name.size() - 1 && name[length] != '\0')
        ++length;
    return {name.data(), length};
}

// The preamble's three lines before the one that names the tape, without
// their line ends: the same in every listing of every program.
extern std::array<std::string_view, 3> const preamble_heading;

// Writes the five-line preamble naming the tape.
void write_preamble(TapeName const& name, std::FILE* out);

// Reads the header block and writes its preamble to `out`, unless a read
// of it failed.
void read_tape_header(std::FILE* in, std::FILE* out);
