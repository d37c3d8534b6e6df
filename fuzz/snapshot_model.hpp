// What a memory snapshot holds, worked out here on its own terms, apart
// from tapelist's reading of it, so that the fuzz target can hold one
// against the other. Clear rather than fast: plain strings.
//
// An SNA is 49,179, 131,103 or 147,487 bytes, its memory from 0x4000 at
// byte 27. A Z80 of version 2 or 3 has 0 at bytes 6 and 7 and 23, 54 or 55
// at bytes 30 and 31: memory blocks follow the header's second part, each
// a length, a page and its bytes, compressed unless the length is 0xFFFF.
// A Z80 of version 1 has a PC that is not 0 and 48K of memory after its
// 30 bytes, compressed where bit 5 of byte 12 is set (0xFF read as 1).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace snapshot_model {

constexpr std::size_t page_size = 16384;

enum class Kind { z80_paged, sna, z80_v1 };

inline long word_at(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The bytes that ED ED n b codes and plain bytes stand for; a code cut
// by the end stands for nothing.
inline std::string expanded(std::string_view bytes)
{
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.substr(at, 2) == "\xED\xED") {
            if (bytes.size() - at < 4)
                break;
            out.append(static_cast<unsigned char>(bytes[at + 2]), bytes[at + 3]);
            at += 4;
        } else {
            out += bytes[at++];
        }
    }
    return out;
}

inline bool is_z80_paged(std::string_view input)
{
    if (input.size() < 32 || word_at(input, 6) != 0)
        return false;
    long const second_part = word_at(input, 30);
    return second_part == 23 || second_part == 54 || second_part == 55;
}

inline bool is_sna(std::string_view input)
{
    return input.size() == 49179 || input.size() == 131103 || input.size() == 147487;
}

inline bool v1_compressed(std::string_view input)
{
    unsigned char const flags = static_cast<unsigned char>(input[12]);
    return flags != 0xFF && (flags & 0x20);
}

// A version 1 file's memory, compressed, without its end mark.
inline std::string_view v1_packed_memory(std::string_view input)
{
    std::string_view memory = input.substr(30);
    if (memory.size() >= 4 && memory.substr(memory.size() - 4) == std::string_view("\x00\xED\xED\x00", 4))
        memory.remove_suffix(4);
    return memory;
}

inline bool is_z80_v1(std::string_view input)
{
    if (input.size() < 30 || word_at(input, 6) == 0)
        return false;
    if (v1_compressed(input))
        return expanded(v1_packed_memory(input)).size() == 3 * page_size;
    return input.size() == 30 + 3 * page_size;
}

// The memory at 0x4000, 0x8000 and 0xC000, each as far as the snapshot
// holds it from its start; or, for a Z80 of a machine that is no 48K or
// 128K Spectrum, `other_machine`.
struct Memory {
    std::array<std::string, 3> slots;
    bool other_machine = false;
};

// Splits 48K of memory, or as much of it as `bytes` holds, into slots.
inline Memory in_slots(std::string_view bytes)
{
    Memory memory;
    for (std::size_t slot = 0; slot < 3; ++slot)
        memory.slots[slot] = std::string(bytes.substr(std::min(bytes.size(), slot * page_size), page_size));
    return memory;
}

// The machine of a Z80 of version 2 or 3 by its hardware mode: '4' for
// 48K, '1' for 128K, 'o' for another.
inline char machine(std::string_view input)
{
    std::string_view const modes = word_at(input, 30) == 23 ? "44411oo11114114" : "444411111114114";
    std::size_t const mode = static_cast<unsigned char>(input[34]);
    return mode < modes.size() ? modes[mode] : 'o';
}

inline Memory z80_paged_memory(std::string_view input)
{
    Memory memory;
    std::size_t at = 32 + static_cast<std::size_t>(word_at(input, 30));
    if (input.size() < at)
        return memory;
    char const kind = machine(input);
    if (kind == 'o') {
        memory.other_machine = true;
        return memory;
    }
    // A 48K machine's pages 8, 4, 5; a 128K machine's banks 5, 2 and the
    // one paged in, page n + 3 for bank n.
    std::array<int, 3> const pages =
        kind == '4' ? std::array<int, 3>{8, 4, 5} : std::array<int, 3>{8, 5, (static_cast<unsigned char>(input[35]) & 7) + 3};
    while (input.size() - at >= 3) {
        long const length = word_at(input, at);
        if (length == 0)
            break;
        int const page = static_cast<unsigned char>(input[at + 2]);
        bool const stored = length == 0xFFFF;
        std::string_view const bytes = input.substr(at + 3, stored ? page_size : static_cast<std::size_t>(length));
        std::string const page_bytes = stored ? std::string(bytes) : expanded(bytes).substr(0, page_size);
        for (std::size_t slot = 0; slot < 3; ++slot) {
            if (pages[slot] == page)
                memory.slots[slot] = page_bytes;
        }
        at += 3 + bytes.size();
    }
    return memory;
}

inline Memory memory_of(std::string_view input, Kind kind)
{
    switch (kind) {
    case Kind::sna:
        return in_slots(input.substr(27));
    case Kind::z80_v1:
        return in_slots(v1_compressed(input) ? expanded(v1_packed_memory(input)) : std::string(input.substr(30)));
    case Kind::z80_paged:
        break;
    }
    return z80_paged_memory(input);
}

// The saved bytes of the program: from PROG to E_LINE, up to the first
// byte the memory does not hold; none where the system variables are not
// held or not BASIC's. `found` says whether there is a program.
struct Program {
    bool found = false;
    long prog = 0, vars = 0, e_line = 0;
    std::string held;
};

inline bool held_at(Memory const& memory, long address)
{
    std::size_t const offset = static_cast<std::size_t>(address - 0x4000);
    return memory.slots[offset / page_size].size() > offset % page_size;
}

inline char byte_at(Memory const& memory, long address)
{
    std::size_t const offset = static_cast<std::size_t>(address - 0x4000);
    return memory.slots[offset / page_size][offset % page_size];
}

inline long variable_at(Memory const& memory, long address)
{
    return static_cast<unsigned char>(byte_at(memory, address)) |
           static_cast<unsigned char>(byte_at(memory, address + 1)) << 8;
}

inline Program program_of(Memory const& memory)
{
    Program program;
    if (!held_at(memory, 23642))
        return program;
    program.prog = variable_at(memory, 23635);
    program.vars = variable_at(memory, 23627);
    program.e_line = variable_at(memory, 23641);
    program.found = 23755 <= program.prog && program.prog < program.vars && program.vars < program.e_line;
    for (long address = program.prog; program.found && address < program.e_line && held_at(memory, address); ++address)
        program.held += byte_at(memory, address);
    return program;
}

} // namespace snapshot_model
