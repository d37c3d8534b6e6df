#include "microdrive/cartridge_image.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "filter/message_text.hpp"

namespace {

constexpr long sector_size = 543;
constexpr long most_sectors = 254;
// The byte after the sectors that says whether the cartridge is
// write-protected, which an image may leave out.
constexpr long write_protect_size = 1;

// A sector's header.
constexpr long sector_flag_offset = 0;
constexpr long sector_number_offset = 1;
constexpr int header_flag = 0x01;

// Its record descriptor and data.
constexpr long record_flag_offset = 15;
constexpr long record_number_offset = 16;
constexpr long record_length_offset = 17;
constexpr long record_name_offset = 19;
constexpr long name_size = 10;
constexpr long record_data_offset = 30;
constexpr long most_record_bytes = 512;
constexpr int last_record_flag = 0x02;
constexpr int saved_file_flag = 0x04;

// The header of a file that SAVE * wrote, and its fields.
constexpr long file_header_size = 9;
constexpr long data_length_offset = 1;
constexpr long program_length_offset = 5;
constexpr long autostart_offset = 7;
constexpr int program_type = 0;

// The first record of each file, in the order they are listed; and the
// file taken last: its records by their numbers, then its bytes, all of
// its records' in a row. A file has no more records than the cartridge
// has sectors, so any record numbered past them follows a gap.
std::array<unsigned char const*, most_sectors> first_records;
std::array<unsigned char const*, most_sectors> file_records;
std::array<unsigned char, most_sectors * most_record_bytes> file_bytes;


long record_length(unsigned char const* sector)
{
    return two_byte_value(sector + record_length_offset);
}

// Whether a sector holds a record: it is not free, and its length is one
// that a sector holds.
bool holds_record(unsigned char const* sector)
{
    long const length = record_length(sector);
    return length > 0 && length <= most_record_bytes;
}

bool same_file(unsigned char const* sector, unsigned char const* other)
{
    return std::equal(sector + record_name_offset, sector + record_name_offset + name_size,
                      other + record_name_offset);
}

bool is_record_of(unsigned char const* sector, unsigned char const* first, long number)
{
    return holds_record(sector) && sector[record_number_offset] == number && same_file(sector, first);
}

long sector_count(HeldBytes image)
{
    return held_size(image) / sector_size;
}

bool looks_like_mdr(HeldBytes first)
{
    long const size = held_size(first);
    long const count = size / sector_size;
    if (count < 1 || count > most_sectors || size - count * sector_size > write_protect_size)
        return false;
    for (long i = 0; i < count; ++i) {
        if (!(first.next[i * sector_size + sector_flag_offset] & header_flag))
            return false;
    }
    return true;
}

// Whether `sector`, which holds record 0 of its file, is the first in the
// image that does: where two records of a file have one number, the first
// counts.
bool is_first_record(unsigned char const* image, unsigned char const* sector)
{
    for (unsigned char const* other = image; other < sector; other += sector_size) {
        if (is_record_of(other, sector, 0))
            return false;
    }
    return true;
}

// The first records in the order the head meets them: the higher sector
// number first, and of one number, the first in the image.
bool passes_head_before(unsigned char const* sector, unsigned char const* other)
{
    if (sector[sector_number_offset] != other[sector_number_offset])
        return sector[sector_number_offset] > other[sector_number_offset];
    return sector < other;
}

// Puts the first `count` first records in the order the head meets them,
// by insertion, quick enough for the 254 at most: std::sort would move
// them with memmove, a symbol more for every run to bind at start-up.
void sort_first_records(long count)
{
    for (long i = 1; i < count; ++i) {
        unsigned char const* const sector = first_records[i];
        long at = i;
        for (; at > 0 && passes_head_before(sector, first_records[at - 1]); --at)
            first_records[at] = first_records[at - 1];
        first_records[at] = sector;
    }
}

// Finds every file's first record; `offset` counts those taken, `left`
// those left.
void start_mdr_walk(ImageWalk& walk)
{
    unsigned char const* const image = walk.image.next;
    unsigned char const* const end = image + sector_count(walk.image) * sector_size;
    long count = 0;
    for (unsigned char const* sector = image; sector < end; sector += sector_size) {
        if (is_record_of(sector, sector, 0) && is_first_record(image, sector))
            first_records[count++] = sector;
    }
    sort_first_records(count);
    walk.offset = 0;
    walk.left = count;
    walk.walked = true;
}

// Gathers the records of the file whose first record is `first` into
// file_bytes, from record 0 on up to its last or to the first that is
// missing; returns how many bytes they hold, and sets `whole` where they
// run to its last.
long gather_file(HeldBytes image, unsigned char const* first, bool& whole)
{
    file_records.fill(nullptr);
    unsigned char const* const end = image.next + sector_count(image) * sector_size;
    for (unsigned char const* sector = image.next; sector < end; sector += sector_size) {
        long const number = sector[record_number_offset];
        if (number < most_sectors && !file_records[number] && is_record_of(sector, first, number))
            file_records[number] = sector;
    }
    long held = 0;
    for (unsigned char const* const record : file_records) {
        if (!record)
            break;
        // Copied one by one: a call of memmove would be a symbol more for
        // every run to bind at start-up.
        unsigned char const* const data = record + record_data_offset;
        for (long i = 0; i < record_length(record); ++i)
            file_bytes[held++] = data[i];
        if (record[record_flag_offset] & last_record_flag) {
            whole = true;
            return held;
        }
    }
    whole = false;
    return held;
}

// Takes the program of the file whose first record is `first`, where it
// is a program that SAVE * wrote; false otherwise. Its type, its first
// byte, is told before its records are gathered.
bool take_program(ImageWalk& walk, unsigned char const* first, StoredProgram& program)
{
    if (!(first[record_flag_offset] & saved_file_flag) || first[record_data_offset] != program_type)
        return false;
    bool whole = false;
    long const held = gather_file(walk.image, first, whole);
    if (held < file_header_size)
        return false;
    unsigned char const* const body = file_bytes.data() + file_header_size;
    long const data_length = two_byte_value(file_bytes.data() + data_length_offset);
    long const body_held = std::min(data_length, held - file_header_size);
    walk.program_cut = !whole || body_held < data_length;
    HeldBytes name_bytes{first + record_name_offset, first + record_name_offset + name_size};
    program = {"a cartridge file named",
               true,
               stored_name(name_text(read_tape_name(&name_bytes))),
               data_length,
               two_byte_value(file_bytes.data() + autostart_offset),
               two_byte_value(file_bytes.data() + program_length_offset),
               body,
               body + body_held};
    return true;
}

bool next_mdr_program(ImageWalk& walk, StoredProgram& program)
{
    while (walk.left > 0) {
        --walk.left;
        if (take_program(walk, first_records[walk.offset++], program))
            return true;
    }
    return false;
}

void report_missing_record(StoredProgram const& program)
{
    write_message({"Cartridge file \"", name_text(program.name), "\" is missing a record\n"});
}

} // namespace

ImageKind const mdr_image = {
    whole_image, looks_like_mdr, start_mdr_walk, next_mdr_program, report_missing_record, "Cartridge image",
    "No BASIC program on this cartridge"};
