#include "trdos/disk_image.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "filter/message_text.hpp"

namespace {

constexpr std::string_view scl_signature = "SINCLAIR";
// An input that starts with a TAP header block's length, 19, is a tape.
constexpr std::string_view tap_header_length("\x13\x00", 2);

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

// The image, or the first bytes of a tape: static, not on the stack, as
// the browser build's stack is 64 KiB.
std::array<unsigned char, largest_disk_image> image;

// Reads into the image buffer from `held` on until it holds `size` bytes
// or the input ends; returns the end of what it holds.
unsigned char* read_up_to(std::FILE* in, unsigned char* held, long size)
{
    long const wanted = size - (held - image.data());
    return wanted > 0 ? held + read_bytes(in, held, wanted) : held;
}

long field_at(unsigned char const* field)
{
    return field[0] | field[1] << 8;
}

// The program of the BASIC file whose entry is `entry` and whose sectors
// the image holds from `bytes` to `bytes_end`: its first A bytes, as far
// as they go.
StoredProgram basic_program(unsigned char const* entry, unsigned char const* bytes, unsigned char const* bytes_end)
{
    // The tape's name field has ten bytes: the entry's eight, then blanks.
    std::array<unsigned char, 10> name_field{};
    std::fill(std::copy(entry, entry + type_offset, name_field.begin()), name_field.end(), ' ');
    HeldBytes name{name_field.data(), name_field.data() + name_field.size()};
    long const data_length = field_at(entry + field_a_offset);
    long autostart = no_autostart;
    if (bytes_end - bytes >= data_length + autostart_field_size) {
        unsigned char const* const mark = bytes + data_length;
        if (starts_with({mark, bytes_end}, autostart_mark))
            autostart = field_at(mark + autostart_mark.size());
    }
    return {read_tape_name(&name),          SavedOn::disk, data_length, autostart, field_at(entry + field_b_offset),
            bytes, bytes + std::min<long>(data_length, bytes_end - bytes)};
}

// Where the file of `entry` starts in the image, and moves an SCL's next
// file on past it.
long file_offset(DiskSearch& search, unsigned char const* entry, long file_size)
{
    if (search.kind == DiskKind::trd)
        return (entry[first_track_offset] * sectors_per_track + entry[first_sector_offset]) * sector_size;
    long const offset = search.next_file_at;
    search.next_file_at += file_size;
    return offset;
}

// Takes the next entry of the catalogue; false at its end.
bool next_entry(DiskSearch& search, unsigned char const*& entry)
{
    if (search.entries_left == 0 || (search.kind == DiskKind::trd && search.entry[0] == end_of_catalogue))
        return false;
    entry = search.entry;
    search.entry += search.kind == DiskKind::trd ? trd_entry_size : scl_entry_size;
    --search.entries_left;
    return true;
}

} // namespace

HeldBytes no_bytes_read()
{
    return {image.data(), image.data()};
}

HeldBytes read_first_bytes(std::FILE* in, HeldBytes read, long count)
{
    return {image.data(), read_up_to(in, image.data() + (read.end - read.next), count)};
}

InputStart tell_disk_image(std::FILE* in, HeldBytes first)
{
    unsigned char* end = image.data() + (first.end - first.next);
    if (starts_with(first, scl_signature))
        return {DiskKind::scl, {image.data(), read_up_to(in, end, largest_disk_image)}};
    if (starts_with(first, tap_header_length))
        return {DiskKind::none, first};
    end = read_up_to(in, end, trd_shortest_image);
    if (end - image.data() < trd_shortest_image || image[trd_id_offset] != trd_id)
        return {DiskKind::none, {image.data(), end}};
    return {DiskKind::trd, {image.data(), read_up_to(in, end, largest_disk_image)}};
}

DiskSearch start_disk_search(std::FILE* in, InputStart const& start)
{
    DiskSearch search;
    search.kind = start.kind;
    search.image = start.bytes.next;
    search.image_end = start.bytes.end;
    long const size = search.image_end - search.image;
    bool const longer = size == largest_disk_image && read_byte(in) != EOF;
    search.read_failed = stream_ferror(in);
    if (longer) {
        search.cut = true;
        stream_puts("Disk image is longer than 1 MiB: only its first MiB is listed\n", stderr);
    }
    if (search.kind == DiskKind::trd) {
        search.entry = search.image;
        search.entries_left = trd_catalogue_size / trd_entry_size;
        return search;
    }
    long const count = size > scl_count_offset ? search.image[scl_count_offset] : 0;
    search.next_file_at = scl_entries_offset + count * scl_entry_size;
    if (search.next_file_at > size) {
        search.cut = true;
        if (!search.read_failed)
            stream_puts("Disk image ends inside its catalogue\n", stderr);
        return search;
    }
    search.entry = search.image + scl_entries_offset;
    search.entries_left = count;
    return search;
}

bool next_basic_file(DiskSearch& search, StoredProgram& program)
{
    unsigned char const* entry = nullptr;
    while (next_entry(search, entry)) {
        long const file_size = entry[sector_count_offset] * sector_size;
        long const offset = file_offset(search, entry, file_size);
        if (entry[type_offset] != basic_type || (search.kind == DiskKind::trd && entry[0] == deleted_file))
            continue;
        long const size = search.image_end - search.image;
        unsigned char const* const bytes = search.image + std::min(offset, size);
        long const held = std::clamp(size - offset, 0L, file_size);
        search.file_cut = held < file_size;
        search.cut = search.cut || search.file_cut;
        program = basic_program(entry, bytes, bytes + held);
        ++search.programs_listed;
        return true;
    }
    return false;
}

void end_basic_file(DiskSearch const& search, StoredProgram const& program)
{
    if (search.file_cut && !search.read_failed)
        write_message({"Disk image ends inside program \"", name_text(program.name), "\"\n"});
}

int end_disk_search(DiskSearch const& search)
{
    bool const catalogue_walked = search.entry != nullptr;
    if (catalogue_walked && search.programs_listed == 0) {
        if (!search.read_failed)
            stream_puts("No BASIC program on this disk image\n", stderr);
        return exit_format_error;
    }
    return search.cut ? exit_format_error : 0;
}
