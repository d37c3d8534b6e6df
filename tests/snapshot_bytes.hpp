// Building memory snapshots, SNA and Z80, around a BASIC program placed in
// a 48K memory as the machine keeps it, and the tape whose program a
// snapshot's lists as.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "disk_bytes.hpp"
#include "tape_bytes.hpp"
#include "tzx_bytes.hpp"

constexpr long snapshot_page = 16384;
constexpr long memory_start = 0x4000;

// A program and its variables in memory from `prog` on: the bytes from
// PROG to E_LINE are the program, the variables and their end mark 0x80.
struct InMemory {
    long prog;
    std::string program;
    std::string variables;
};

inline std::string saved_bytes(InMemory const& in)
{
    return in.program + in.variables + "\x80";
}

// The 48K from 0x4000 to 0xFFFF: a screen of stripes, the system variables
// PROG, VARS and E_LINE, the program, and after it the edit line and a
// machine code routine's bytes, which no listing shows.
inline std::string memory_of(InMemory const& in)
{
    std::string memory(3 * snapshot_page, '\0');
    for (long at = 0; at < 6144; ++at)
        memory[at] = static_cast<char>(at % 7 == 0 ? 0xAA : 0x00);
    std::string const saved = saved_bytes(in);
    long const vars = in.prog + static_cast<long>(in.program.size());
    long const e_line = in.prog + static_cast<long>(saved.size());
    memory.replace(23635 - memory_start, 2, little_endian(in.prog, 2));
    memory.replace(23627 - memory_start, 2, little_endian(vars, 2));
    memory.replace(23641 - memory_start, 2, little_endian(e_line, 2));
    memory.replace(in.prog - memory_start, saved.size(), saved);
    std::string const after = bytes({0x0D, 0x80, 0xCD, 0x5C, 0xC9});
    memory.replace(e_line - memory_start, std::min<long>(after.size(), 0x10000 - e_line), after);
    return memory;
}

// The memory of `in` with the two bytes at `address` set to `value`.
inline std::string with_word(std::string memory, long address, long value)
{
    return memory.replace(address - memory_start, 2, little_endian(value, 2));
}

// The page of memory at `slot` (0 at 0x4000, 1 at 0x8000, 2 at 0xC000).
inline std::string slot_bytes(std::string const& memory, int slot)
{
    return memory.substr(static_cast<std::size_t>(slot) * snapshot_page, snapshot_page);
}

// A 128K machine's RAM bank that no slot shows: bytes that tell it.
inline std::string other_bank(int bank)
{
    return std::string(snapshot_page, static_cast<char>(0xB0 + bank));
}

// A 48K SNA: the registers, then the memory.
inline std::string sna_48k(std::string const& memory)
{
    return std::string(27, '\x3F') + memory;
}

// A 128K SNA with `bank` paged at 0xC000: the 48K as paged, PC, the port
// 0x7FFD, TR-DOS paged or not, and then the other banks in order: six of
// them where bank 5 or 2 is the one paged, five otherwise.
inline std::string sna_128k(std::string const& memory, int bank)
{
    std::string sna = sna_48k(memory) + bytes({0x00, 0x80, 0x10 | bank, 0x00});
    for (int other = 0; other < 8; ++other) {
        if (other != 5 && other != 2 && other != bank)
            sna += other_bank(other);
    }
    return sna;
}

// The Z80 compression: ED ED n b for n copies of b, for a run of five or
// more, or of two or more EDs. The byte after a single ED is never taken
// into a run, so that no ED ED is read where there is none.
inline std::string compressed(std::string_view bytes)
{
    std::string out;
    bool after_single_ed = false;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t run = 1;
        while (at + run < bytes.size() && bytes[at + run] == bytes[at] && run < 255)
            ++run;
        bool const ed = bytes[at] == '\xED';
        if (!after_single_ed && (run >= 5 || (ed && run >= 2))) {
            out += "\xED\xED" + std::string(1, static_cast<char>(run)) + bytes[at];
            at += run;
            continue;
        }
        after_single_ed = ed && !after_single_ed;
        out += bytes[at++];
    }
    return out;
}

// A Z80 header's first 30 bytes, with `pc` at bytes 6 and 7 and the flags
// byte 12.
inline std::string z80_first_header(long pc, int flags)
{
    std::string header(30, '\x01');
    header.replace(6, 2, little_endian(pc, 2));
    header[12] = static_cast<char>(flags);
    return header;
}

// A version 1 Z80: its memory compressed, with the end mark, or stored as
// it is. Byte 12's other flags (the R register's bit 7, the border's
// colour, SamRom) are set, as they often are: bit 5 alone says compressed.
inline std::string z80_v1(std::string const& memory, bool compress)
{
    if (compress)
        return z80_first_header(0x1234, 0x20) + compressed(memory) + bytes({0x00, 0xED, 0xED, 0x00});
    return z80_first_header(0x1234, 0x1F) + memory;
}

// A memory block of a Z80 of version 2 or 3: compressed, or stored as it
// is (length 0xFFFF).
inline std::string z80_block(int page, std::string_view bytes_of_page, bool compress = true)
{
    std::string const held = compress ? compressed(bytes_of_page) : std::string(bytes_of_page);
    return little_endian(compress ? static_cast<long>(held.size()) : 0xFFFF, 2) +
           std::string(1, static_cast<char>(page)) + held;
}

// The header of a Z80 of version 2 (its second part 23 bytes long) or 3
// (54 or 55) of the machine `mode`, with `paging` written last to 0x7FFD.
inline std::string z80_header(int second_part, int mode, int paging = 0)
{
    std::string second(static_cast<std::size_t>(second_part), '\0');
    second.replace(0, 2, little_endian(0x8000, 2));
    second[2] = static_cast<char>(mode);
    second[3] = static_cast<char>(paging);
    return z80_first_header(0, 0x00) + little_endian(second_part, 2) + second;
}

// The blocks of a 48K machine's memory: pages 8, 4 and 5.
inline std::string blocks_48k(std::string const& memory, bool compress = true)
{
    return z80_block(8, slot_bytes(memory, 0), compress) + z80_block(4, slot_bytes(memory, 1), compress) +
           z80_block(5, slot_bytes(memory, 2), compress);
}

// The blocks of a 128K machine's eight banks, pages 3 to 10, with the
// memory's slots as banks 5, 2 and `bank`.
inline std::string blocks_128k(std::string const& memory, int bank)
{
    std::string blocks;
    for (int each = 0; each < 8; ++each) {
        int const slot = each == 5 ? 0 : each == 2 ? 1 : each == bank ? 2 : -1;
        blocks += z80_block(each + 3, slot < 0 ? other_bank(each) : slot_bytes(memory, slot));
    }
    return blocks;
}

// The tape of one program whose data block holds `held`, the first bytes
// of `in` saved, with no autostart line.
inline std::string tape_of_memory(InMemory const& in, std::string const& held)
{
    long const saved = static_cast<long>(saved_bytes(in).size());
    return tape_of_program("snapshot", saved, 32768, static_cast<long>(in.program.size()), held);
}
