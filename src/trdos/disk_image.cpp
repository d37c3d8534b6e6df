#include "trdos/disk_image.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "filter/message_text.hpp"

namespace {

constexpr std::string_view scl_signature = "SINCLAIR";

constexpr long sector_size = 256;
constexpr long sectors_per_track = 16;

// A TRD image: the catalogue's sectors, then the sector that holds the
// disk's TR-DOS id, which a TRD image holds whole.
constexpr long trd_catalogue_size = 2048;
constexpr long trd_entry_size = 16;
constexpr long trd_shortest_image = 2304;
constexpr long trd_id_offset = 0x8E7;
constexpr int trd_id = 0x10;
constexpr int end_of_catalogue = 0x00;
constexpr int deleted_file = 0x01;

// An SCL image: the signature, the count of entries, the entries.
constexpr long scl_count_offset = 8;
constexpr long scl_entries_offset = 9;
constexpr long scl_entry_size = 14;

// The fields of an entry, from its start.
constexpr long type_offset = 8;
constexpr long field_a_offset = 9;
constexpr long field_b_offset = 11;
constexpr long sector_count_offset = 13;
constexpr long first_sector_offset = 14;
constexpr long first_track_offset = 15;
constexpr int basic_type = 'B';

// What follows a BASIC file's program and variables where it has a line
// to run from.
constexpr std::string_view autostart_mark = "\x80\xAA";
constexpr long autostart_field_size = 4; // the mark and the line


// The program of the BASIC file whose entry is `entry` and whose sectors
// the image holds from `bytes` to `bytes_end`: its first A bytes, as far
// as they go.
StoredProgram basic_program(unsigned char const* entry, unsigned char const* bytes, unsigned char const* bytes_end)
{
    // The tape's name field has ten bytes: the entry's eight, then blanks.
    std::array<unsigned char, 10> name_field{};
    std::fill(std::copy(entry, entry + type_offset, name_field.begin()), name_field.end(), ' ');
    HeldBytes name_bytes{name_field.data(), name_field.data() + name_field.size()};
    long const data_length = two_byte_value(entry + field_a_offset);
    long autostart = no_autostart;
    if (bytes_end - bytes >= data_length + autostart_field_size) {
        unsigned char const* const mark = bytes + data_length;
        if (starts_with({mark, bytes_end}, autostart_mark))
            autostart = two_byte_value(mark + autostart_mark.size());
    }
    return {"a disk file named",
            true,
            stored_name(name_text(read_tape_name(&name_bytes))),
            data_length,
            autostart,
            two_byte_value(entry + field_b_offset),
            bytes,
            bytes + std::min<long>(data_length, bytes_end - bytes)};
}

// Takes the next entry of the catalogue, `size` bytes long; false at its
// end.
bool next_entry(ImageWalk& walk, long size, unsigned char const*& entry)
{
    if (walk.left == 0)
        return false;
    entry = walk.next;
    walk.next += size;
    --walk.left;
    return true;
}

// Takes the BASIC file of `entry`, whose sectors start at `offset` in the
// image, where it is one.
bool take_basic_file(ImageWalk& walk, unsigned char const* entry, long offset, StoredProgram& program)
{
    return take_trdos_basic_file(walk, entry, entry[sector_count_offset], offset, program);
}

bool looks_like_scl(HeldBytes first)
{
    return starts_with(first, scl_signature);
}

// Reports an SCL image that ends inside its catalogue, which is not walked
// at all.
void start_scl_walk(ImageWalk& walk)
{
    long const size = held_size(walk.image);
    long const count = size > scl_count_offset ? walk.image.next[scl_count_offset] : 0;
    walk.offset = scl_entries_offset + count * scl_entry_size;
    if (walk.offset > size) {
        walk.cut = true;
        if (!walk.read_failed)
            stream_puts("Disk image ends inside its catalogue\n", stderr);
        return;
    }
    walk.next = walk.image.next + scl_entries_offset;
    walk.left = count;
    walk.walked = true;
}

// An SCL image's files follow each other in entry order.
bool next_scl_program(ImageWalk& walk, StoredProgram& program)
{
    unsigned char const* entry = nullptr;
    while (next_entry(walk, scl_entry_size, entry)) {
        long const offset = walk.offset;
        walk.offset += entry[sector_count_offset] * sector_size;
        if (take_basic_file(walk, entry, offset, program))
            return true;
    }
    return false;
}

bool looks_like_trd(HeldBytes first)
{
    return held_size(first) >= trd_shortest_image && first.next[trd_id_offset] == trd_id;
}

void start_trd_walk(ImageWalk& walk)
{
    walk.next = walk.image.next;
    walk.left = trd_catalogue_size / trd_entry_size;
    walk.walked = true;
}

// A TRD entry says on which track and sector its file starts.
bool next_trd_program(ImageWalk& walk, StoredProgram& program)
{
    unsigned char const* entry = nullptr;
    while (walk.next[0] != end_of_catalogue && next_entry(walk, trd_entry_size, entry)) {
        long const offset = (entry[first_track_offset] * sectors_per_track + entry[first_sector_offset]) * sector_size;
        if (entry[0] != deleted_file && take_basic_file(walk, entry, offset, program))
            return true;
    }
    return false;
}

void report_cut_file(StoredProgram const& program)
{
    write_message({"Disk image ends inside program \"", name_text(program.name), "\"\n"});
}

constexpr std::string_view called = "Disk image";
constexpr std::string_view no_program = "No BASIC program on this disk image";

} // namespace

ImageKind const scl_image = {
    static_cast<long>(scl_signature.size()), looks_like_scl, start_scl_walk, next_scl_program, report_cut_file, called,
    no_program};

ImageKind const trd_image = {
    trd_shortest_image, looks_like_trd, start_trd_walk, next_trd_program, report_cut_file, called, no_program};

bool take_trdos_basic_file(ImageWalk& walk, unsigned char const* entry, long sectors, long offset,
                           StoredProgram& program)
{
    if (entry[type_offset] != basic_type)
        return false;
    long const file_size = sectors * sector_size;
    long const size = held_size(walk.image);
    unsigned char const* const bytes = walk.image.next + std::min(offset, size);
    long const held = std::clamp(size - offset, 0L, file_size);
    program = basic_program(entry, bytes, bytes + held);
    // Cut where the image ends inside the program, its first A bytes: the
    // sectors past them hold nothing that is listed.
    walk.program_cut = held < std::min(file_size, program.data_length);
    return true;
}
