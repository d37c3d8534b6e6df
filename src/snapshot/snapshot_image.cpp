#include "snapshot/snapshot_image.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "filter/message_text.hpp"

namespace {

// The memory a snapshot holds the program in: three pages of 16K, from
// 0x4000 to 0xFFFF.
constexpr long page_size = 16384;
constexpr long slot_count = 3;
constexpr long memory_size = slot_count * page_size;
constexpr long memory_start = 0x4000;

// The system variables, and the lowest address a program can start at,
// just past them on a machine without a Microdrive's.
constexpr long vars_address = 23627;
constexpr long prog_address = 23635;
constexpr long e_line_address = 23641;
constexpr long system_variables_end = e_line_address + 2;
constexpr long lowest_program = 23755;

// The SNA sizes: a 48K machine's, and a 128K machine's two.
constexpr long sna_header_size = 27;
constexpr std::array<long, 3> sna_sizes = {sna_header_size + memory_size, 131103, 147487};

// The Z80 header's fields.
constexpr long z80_header_size = 30;
constexpr long pc_offset = 6;
constexpr long flags_offset = 12;
constexpr int compressed_flag = 0x20;
constexpr long second_part_length_offset = 30;
constexpr long second_part_offset = 32;
constexpr long version_2_second_part = 23;
constexpr std::array<long, 2> version_3_second_parts = {54, 55};
constexpr long machine_offset = 34;
constexpr long paging_offset = 35;
constexpr int paged_bank_mask = 0x07;
// A block's length and page, before its bytes.
constexpr long block_header_size = 3;
constexpr long stored_block = 0xFFFF;
constexpr long end_of_blocks = 0;
// A version 1 file's compressed memory ends with this mark.
constexpr std::string_view version_1_end_mark("\x00\xED\xED\x00", 4);
constexpr int repeat_code = 0xED;
constexpr long repeat_size = 4; // ED ED n b

// The machine a Z80 of version 2 or 3 says it is, by its hardware mode.
enum class Machine { spectrum_48k, spectrum_128k, other };
constexpr Machine k48 = Machine::spectrum_48k;
constexpr Machine k128 = Machine::spectrum_128k;
constexpr Machine other = Machine::other;
// Modes 3, 5 and 6 differ from version 2 to 3; 15 and over are other
// machines in both.
constexpr std::array<Machine, 15> version_2_machines = {k48,  k48,  k48,  k128, k128, other, other, k128,
                                                        k128, k128, k128, k48,  k128, k128,  k48};
constexpr std::array<Machine, 15> version_3_machines = {k48,  k48,  k48,  k48, k128, k128, k128, k128,
                                                        k128, k128, k128, k48, k128, k128, k48};

// The page each slot of a 48K machine's memory is stored as; on a 128K
// machine page n + 3 is RAM bank n, and 0x4000 is bank 5, 0x8000 bank 2.
constexpr std::array<int, slot_count> pages_48k = {8, 4, 5};
constexpr int bank_page_offset = 3;
constexpr std::array<int, slot_count> pages_128k = {5 + bank_page_offset, 2 + bank_page_offset, 0};

// The memory as it was paged, from 0x4000 on, and how many bytes of each
// slot the snapshot holds from the slot's start.
struct Memory {
    unsigned char const* bytes;
    std::array<long, slot_count> held;
};

constexpr std::array<long, slot_count> all_held = {page_size, page_size, page_size};

// What a Z80's compressed pages expand to: static, not on the stack, as
// the browser build's stack is 64 KiB.
std::array<unsigned char, memory_size> expanded;


// Expands the compressed bytes `from` into `to`, writing at most `room`
// of them; returns how many they stand for, which may be more. An ED ED
// code that their end cuts stands for nothing.
long expand(HeldBytes from, unsigned char* to, long room)
{
    long length = 0;
    for (unsigned char const* next = from.next; next < from.end;) {
        long run = 1;
        unsigned char byte = *next;
        if (from.end - next >= 2 && next[0] == repeat_code && next[1] == repeat_code) {
            if (from.end - next < repeat_size)
                break;
            run = next[2];
            byte = next[3];
            next += repeat_size;
        } else {
            ++next;
        }
        std::fill_n(to + std::min(length, room), std::clamp(room - length, 0L, run), byte);
        length += run;
    }
    return length;
}

// A version 1 file's memory, its end mark left out where it has one.
HeldBytes version_1_memory(HeldBytes image)
{
    HeldBytes memory{image.next + z80_header_size, image.end};
    long const mark_size = static_cast<long>(version_1_end_mark.size());
    if (held_size(memory) >= mark_size && starts_with({memory.end - mark_size, memory.end}, version_1_end_mark))
        memory.end -= mark_size;
    return memory;
}

bool version_1_compressed(HeldBytes image)
{
    int const flags = image.next[flags_offset];
    return flags != 0xFF && (flags & compressed_flag) != 0;
}

bool looks_like_z80_v23(HeldBytes first)
{
    if (held_size(first) < second_part_offset || two_byte_value(first.next + pc_offset) != 0)
        return false;
    long const second_part = two_byte_value(first.next + second_part_length_offset);
    return second_part == version_2_second_part ||
           std::find(version_3_second_parts.begin(), version_3_second_parts.end(), second_part) !=
               version_3_second_parts.end();
}

bool looks_like_sna(HeldBytes first)
{
    return std::find(sna_sizes.begin(), sna_sizes.end(), held_size(first)) != sna_sizes.end();
}

// The memory must be 48K exactly, so all of the file is seen; one longer
// than the most that is held is not known to be one.
bool looks_like_z80_v1(HeldBytes first)
{
    long const size = held_size(first);
    if (size < z80_header_size || size > largest_held_image || two_byte_value(first.next + pc_offset) == 0)
        return false;
    if (version_1_compressed(first))
        return expand(version_1_memory(first), expanded.data(), 0) == memory_size;
    return size == z80_header_size + memory_size;
}

Memory sna_memory(HeldBytes image)
{
    return {image.next + sna_header_size, all_held};
}

Memory z80_v1_memory(HeldBytes image)
{
    if (!version_1_compressed(image))
        return {image.next + z80_header_size, all_held};
    expand(version_1_memory(image), expanded.data(), memory_size);
    return {expanded.data(), all_held};
}

// The machine of a Z80 of version 2 or 3 whose header holds its hardware
// mode.
Machine z80_machine(HeldBytes image)
{
    bool const version_2 = two_byte_value(image.next + second_part_length_offset) == version_2_second_part;
    auto const& machines = version_2 ? version_2_machines : version_3_machines;
    std::size_t const mode = image.next[machine_offset];
    return mode < machines.size() ? machines[mode] : Machine::other;
}

// The page each slot is stored as.
std::array<int, slot_count> z80_pages(HeldBytes image)
{
    if (z80_machine(image) == Machine::spectrum_48k)
        return pages_48k;
    std::array<int, slot_count> pages = pages_128k;
    pages.back() = (image.next[paging_offset] & paged_bank_mask) + bank_page_offset;
    return pages;
}

// Takes the block `bytes` holds of the page at `slot`; returns how
// many bytes of the slot it holds.
long take_page(HeldBytes bytes, bool stored, long slot)
{
    unsigned char* const to = expanded.data() + slot * page_size;
    if (stored) {
        // Copied one by one: a memmove would be one more symbol for every
        // run to bind at start-up.
        long copied = 0;
        for (unsigned char const* next = bytes.next; next < bytes.end; ++next)
            to[copied++] = *next;
        return copied;
    }
    return std::min(expand(bytes, to, page_size), page_size);
}

// The memory blocks of a Z80 of version 2 or 3, to the file's end or to a
// block of length 0. A page given twice is the later block's; on a 128K
// machine one page may be paged in at two slots.
Memory z80_v23_memory(HeldBytes image)
{
    Memory memory{expanded.data(), {}};
    long const blocks_offset = second_part_offset + two_byte_value(image.next + second_part_length_offset);
    if (held_size(image) < blocks_offset)
        return memory;
    std::array<int, slot_count> const pages = z80_pages(image);
    for (unsigned char const* block = image.next + blocks_offset; image.end - block >= block_header_size;) {
        long const length = two_byte_value(block);
        if (length == end_of_blocks)
            break;
        bool const stored = length == stored_block;
        unsigned char const* const bytes = block + block_header_size;
        unsigned char const* const bytes_end = bytes + std::min<long>(stored ? page_size : length, image.end - bytes);
        for (long slot = 0; slot < slot_count; ++slot) {
            if (pages[slot] == block[2])
                memory.held[slot] = take_page({bytes, bytes_end}, stored, slot);
        }
        block = bytes_end;
    }
    return memory;
}

// The end of the memory held from `address` on without a break.
long held_run_end(Memory const& memory, long address)
{
    for (long slot = (address - memory_start) / page_size; slot < slot_count; ++slot) {
        long const slot_start = memory_start + slot * page_size;
        long const held_end = slot_start + memory.held[slot];
        if (address >= held_end)
            return address;
        if (memory.held[slot] < page_size)
            return held_end;
        address = slot_start + page_size;
    }
    return address;
}

long system_variable(Memory const& memory, long address)
{
    return two_byte_value(memory.bytes + (address - memory_start));
}

// The program from PROG to E_LINE, as far as the memory holds it; false
// where the system variables are not held or are not BASIC's.
bool take_program(Memory const& memory, ImageWalk& walk, StoredProgram& program)
{
    if (memory.held[0] < system_variables_end - memory_start)
        return false;
    long const prog = system_variable(memory, prog_address);
    long const vars = system_variable(memory, vars_address);
    long const e_line = system_variable(memory, e_line_address);
    if (!(lowest_program <= prog && prog < vars && vars < e_line))
        return false;
    long const held_end = std::min(held_run_end(memory, prog), e_line);
    walk.program_cut = held_end < e_line;
    unsigned char const* const body = memory.bytes + (prog - memory_start);
    program = {"a memory snapshot", false, {}, e_line - prog, no_autostart, vars - prog, body,
               body + (held_end - prog)};
    return true;
}

// A snapshot holds one program at most, found in the memory that `memory`
// reads from the image.
template <Memory (*memory)(HeldBytes)>
bool next_program(ImageWalk& walk, StoredProgram& program)
{
    if (walk.left == 0)
        return false;
    walk.left = 0;
    return take_program(memory(walk.image), walk, program);
}

void start_walk(ImageWalk& walk)
{
    walk.left = 1;
    walk.walked = true;
}

// A Z80 of version 2 or 3 may be of a machine whose memory is not
// paged as a Spectrum's.
void start_z80_v23_walk(ImageWalk& walk)
{
    if (held_size(walk.image) > machine_offset && z80_machine(walk.image) == Machine::other) {
        walk.cut = true;
        if (!walk.read_failed)
            stream_puts("Not a Spectrum snapshot: this machine's memory is not read\n", stderr);
        return;
    }
    start_walk(walk);
}

void report_cut_program(StoredProgram const&)
{
    stream_puts("Snapshot ends inside its program\n", stderr);
}

constexpr std::string_view called = "Snapshot";
constexpr std::string_view no_program = "No BASIC program in this snapshot";

} // namespace

ImageKind const z80_v23_image = {second_part_offset,         looks_like_z80_v23, start_z80_v23_walk,
                                 next_program<z80_v23_memory>, report_cut_program, called,
                                 no_program};

ImageKind const sna_image = {whole_image, looks_like_sna, start_walk, next_program<sna_memory>, report_cut_program,
                             called, no_program};

ImageKind const z80_v1_image = {whole_image, looks_like_z80_v1, start_walk, next_program<z80_v1_memory>,
                                report_cut_program, called, no_program};
