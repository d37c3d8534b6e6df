#include "plus3/dsk_image.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "filter/message_text.hpp"

namespace {

constexpr std::string_view standard_signature = "MV - CPC";
constexpr std::string_view extended_signature = "EXTENDED CPC DSK File\r\nDisk-Info\r\n";

// The disk's information block.
constexpr long disk_info_size = 256;
constexpr long track_count_offset = 0x30;
constexpr long side_count_offset = 0x31;
constexpr long track_size_offset = 0x32;  // a standard image's, every track's
constexpr long track_sizes_offset = 0x34; // an extended image's, each track's
constexpr long track_size_unit = 256;

// A track's information block, which its sectors' data follows.
constexpr long track_info_size = 256;
constexpr long sector_count_offset = 0x15;
constexpr long sector_list_offset = 0x18;
constexpr long sector_entry_size = 8;
constexpr long most_sectors_listed = (track_info_size - sector_list_offset) / sector_entry_size;
// A sector's entry: C, H, R, N, two status bytes, then (in an extended
// image) the length of its data.
constexpr long sector_id_offset = 2;
constexpr long size_code_offset = 3;
constexpr long stored_length_offset = 6;
// A sector is 128 × 2^N bytes. No image holds one of more than 8 MiB, so
// a larger N counts as 16, which keeps the shift defined. (Sizes of a
// power of two are divided by with shifts: a 32-bit machine's 64-bit
// division would be a call of the compiler's support library.)
constexpr long smallest_sector = 128;
constexpr int smallest_sector_code = 7; // 128 is 2^7
constexpr int largest_size_code = 16;

// The lowest R of track 0 on the CPC's two formats.
constexpr int cpc_system_id = 0x41;
constexpr int cpc_data_id = 0xC1;

// The first sector of track 0 of a disk whose format its bytes give.
constexpr int format_given = 3;
constexpr int unformatted = 0xE5;
constexpr long format_record_size = 8;

// A directory entry.
constexpr long entry_size = 32;
constexpr int highest_user = 15;
constexpr int free_entry = 0xE5;
constexpr long name_offset = 1;
constexpr long name_size = 8;
constexpr long extension_size = 3;
constexpr int flag_bit = 0x80;
constexpr long extent_offset = 12;
constexpr long extent_high_offset = 14; // the extent number's high part, × 32
constexpr long extents_per_high = 32;
constexpr long record_count_offset = 15;
constexpr long block_numbers_offset = 16;
constexpr long block_numbers_size = 16;
constexpr long record_size = 128;
constexpr long records_per_extent = 128;
constexpr int extent_code = 14; // an extent is 16 KiB, 2^14 bytes
// Block numbers are of one byte where the disk has at most this many.
constexpr long long most_one_byte_blocks = 256;

// A BASIC file's header, then its data.
constexpr std::string_view header_signature("PLUS3DOS\x1A", 9);
constexpr long header_size = 128;
constexpr long checksum_offset = 127;
constexpr long type_offset = 15;
constexpr int program_type = 0;
constexpr long length_offset = 16;
constexpr long autostart_offset = 18;
constexpr long program_length_offset = 20;
constexpr long longest_data = 0xFFFF;

// A BASIC file's bytes, gathered from its blocks: static, not on the
// stack, as the browser build's stack is 64 KiB.
std::array<unsigned char, header_size + longest_data> file_bytes;


// The container's own fields.
struct Container {
    HeldBytes image;
    bool extended;
    long tracks;
    long sides;
};

// The format of a +3DOS disk: how its logical tracks lie on the sides
// (0: one side; 1: side 0 then side 1 of each track; 2: all of side 0
// first), and its sizes.
struct Plus3Format {
    bool known;
    int side_order;
    long tracks; // on each side
    long sectors;
    int sector_code; // a sector is 128 × 2^sector_code bytes
    long reserved_tracks;
    int block_code; // a block is 128 × 2^block_code bytes
    long directory_blocks;
};

constexpr Plus3Format no_format{};
constexpr Plus3Format standard_format{true, 0, 40, 9, 2, 1, 3, 2};
constexpr Plus3Format cpc_system_format{true, 0, 40, 9, 2, 2, 3, 2};
constexpr Plus3Format cpc_data_format{true, 0, 40, 9, 2, 0, 3, 2};

struct Plus3Disk {
    Container container;
    Plus3Format format;
};

int bounded_code(int code)
{
    return std::min(code, largest_size_code);
}

long long size_of_code(int code)
{
    return smallest_sector << bounded_code(code);
}

Container container_of(HeldBytes image)
{
    bool const extended = starts_with(image, extended_signature);
    if (held_size(image) < disk_info_size)
        return {image, extended, 0, 0};
    return {image, extended, image.next[track_count_offset], image.next[side_count_offset]};
}

// The block of a track, as far as the image holds it; empty where the
// track is not there.
HeldBytes track_block(Container const& disk, long cylinder, long side)
{
    HeldBytes const none{disk.image.end, disk.image.end};
    long const index = cylinder * disk.sides + side;
    if (cylinder >= disk.tracks || side >= disk.sides ||
        (disk.extended && track_sizes_offset + index >= disk_info_size))
        return none;
    long long offset = disk_info_size;
    long long size = 0;
    if (disk.extended) {
        for (long i = 0; i < index; ++i)
            offset += disk.image.next[track_sizes_offset + i] * track_size_unit;
        size = disk.image.next[track_sizes_offset + index] * track_size_unit;
    } else {
        size = two_byte_value(disk.image.next + track_size_offset);
        offset += index * size;
    }
    long const held = held_size(disk.image);
    if (offset >= held)
        return none;
    return {disk.image.next + offset, disk.image.next + std::min<long long>(offset + size, held)};
}

long sectors_listed(HeldBytes track)
{
    if (held_size(track) < track_info_size)
        return 0;
    return std::min<long>(track.next[sector_count_offset], most_sectors_listed);
}

// The entry of the track's sector that comes `rank`th in order of R (in
// the list's order where two have one R); nullptr where the track lists
// fewer.
unsigned char const* sector_entry(HeldBytes track, long rank)
{
    long const count = sectors_listed(track);
    unsigned char const* const list = track.next + sector_list_offset;
    for (long j = 0; j < count; ++j) {
        int const id = list[j * sector_entry_size + sector_id_offset];
        long before = 0;
        for (long i = 0; i < count; ++i) {
            int const other = list[i * sector_entry_size + sector_id_offset];
            before += other < id || (other == id && i < j);
        }
        if (before == rank)
            return list + j * sector_entry_size;
    }
    return nullptr;
}

long long stored_length(Container const& disk, unsigned char const* entry)
{
    return disk.extended ? two_byte_value(entry + stored_length_offset) : size_of_code(entry[size_code_offset]);
}

// The data of the sector of `entry` in its track's block; empty where the
// block does not hold all of it.
HeldBytes stored_data(Container const& disk, HeldBytes track, unsigned char const* entry)
{
    long long offset = track_info_size;
    for (unsigned char const* before = track.next + sector_list_offset; before != entry; before += sector_entry_size)
        offset += stored_length(disk, before);
    long long const end = offset + stored_length(disk, entry);
    if (end > held_size(track))
        return {track.end, track.end};
    return {track.next + offset, track.next + end};
}

bool all_unformatted(HeldBytes sector)
{
    return std::all_of(sector.next, sector.end, [](unsigned char byte) { return byte == unformatted; });
}

// The format that a first sector starting with 3 gives.
Plus3Format given_format(HeldBytes record)
{
    unsigned char const* const bytes = record.next;
    if (held_size(record) < format_record_size || (bytes[1] & 3) == 3 || bytes[3] == 0)
        return no_format;
    int const side_order = bytes[1] & 3;
    return {true, side_order, bytes[2], bytes[3], bounded_code(bytes[4]), bytes[5], bounded_code(bytes[6]), bytes[7]};
}

Plus3Format format_of(Container const& disk)
{
    HeldBytes const track = track_block(disk, 0, 0);
    unsigned char const* const first = sector_entry(track, 0);
    if (first == nullptr)
        return no_format;
    if (first[sector_id_offset] == cpc_system_id)
        return cpc_system_format;
    if (first[sector_id_offset] == cpc_data_id)
        return cpc_data_format;
    HeldBytes const boot = stored_data(disk, track, first);
    if (held_size(boot) == 0)
        return no_format;
    if (boot.next[0] == 0 || all_unformatted(boot))
        return standard_format;
    return boot.next[0] == format_given ? given_format(boot) : no_format;
}

Plus3Disk disk_of(HeldBytes image)
{
    Container const container = container_of(image);
    return {container, format_of(container)};
}

long sides_of(Plus3Format const& format)
{
    return format.side_order == 0 ? 1 : 2;
}

long long sector_size(Plus3Format const& format)
{
    return size_of_code(format.sector_code);
}

long long block_size(Plus3Format const& format)
{
    return size_of_code(format.block_code);
}

// How many logical sectors the tracks after the reserved ones hold: fewer
// than 2^17, so that a sector's number divides in a long.
long long data_sectors(Plus3Format const& format)
{
    return (format.tracks * sides_of(format) - format.reserved_tracks) * format.sectors;
}

// The data area's bytes from `position` (0 being the first of block 0) to
// the end of their sector; empty where that sector cannot be read: its
// track is not there, or it is not a whole sector of the format's size.
HeldBytes data_at(Plus3Disk const& disk, long long position)
{
    Plus3Format const& format = disk.format;
    HeldBytes const none{nullptr, nullptr};
    long long const sector = position >> (format.sector_code + smallest_sector_code);
    if (sector >= data_sectors(format))
        return none;
    long const number = static_cast<long>(sector);
    long const logical = format.reserved_tracks + number / format.sectors;
    long cylinder = logical;
    long side = 0;
    if (format.side_order == 1) {
        cylinder = logical / 2;
        side = logical % 2;
    } else if (format.side_order == 2 && logical >= format.tracks) {
        cylinder = logical - format.tracks;
        side = 1;
    }
    HeldBytes const block = track_block(disk.container, cylinder, side);
    unsigned char const* const entry = sector_entry(block, number % format.sectors);
    long long const size = sector_size(format);
    if (entry == nullptr || size_of_code(entry[size_code_offset]) != size)
        return none;
    HeldBytes const data = stored_data(disk.container, block, entry);
    if (held_size(data) < size)
        return none;
    return {data.next + (position & (size - 1)), data.next + size};
}

long long directory_size(Plus3Format const& format)
{
    return format.directory_blocks * block_size(format);
}

// Where each sector of the directory starts in the image, found once as
// its walk starts, for its entries to be read many times over: at most as
// many as the image holds sectors of the smallest size.
std::array<unsigned char const*, largest_held_image / smallest_sector> directory_sectors;

// Finds every sector of the directory; returns false where one cannot be
// read. A directory larger than the image cannot.
bool find_directory(Plus3Disk const& disk)
{
    if (!disk.format.known || directory_size(disk.format) > held_size(disk.container.image))
        return false;
    for (long long sector = 0; sector < directory_size(disk.format) >> (disk.format.sector_code + smallest_sector_code);
         ++sector) {
        HeldBytes const data = data_at(disk, sector * sector_size(disk.format));
        if (held_size(data) == 0)
            return false;
        directory_sectors[static_cast<std::size_t>(sector)] = data.next;
    }
    return true;
}

unsigned char const* entry_at(Plus3Disk const& disk, long index)
{
    long long const position = index * entry_size;
    long long const sector = position >> (disk.format.sector_code + smallest_sector_code);
    return directory_sectors[static_cast<std::size_t>(sector)] + (position & (sector_size(disk.format) - 1));
}

bool two_byte_blocks(Plus3Format const& format)
{
    long long const sectors = data_sectors(format);
    return sectors > 0 && (sectors << format.sector_code) >> format.block_code > most_one_byte_blocks;
}

long blocks_per_entry(Plus3Format const& format)
{
    return two_byte_blocks(format) ? block_numbers_size / 2 : block_numbers_size;
}

long block_number(Plus3Format const& format, unsigned char const* entry, long slot)
{
    unsigned char const* const numbers = entry + block_numbers_offset;
    return two_byte_blocks(format) ? two_byte_value(numbers + 2 * slot) : numbers[slot];
}

// The number of 16 KiB extents that one entry holds, less 1.
long extent_mask(Plus3Format const& format)
{
    long long const extents = blocks_per_entry(format) * block_size(format) >> extent_code;
    return static_cast<long>(std::max(extents - 1, 0LL));
}

long extent_number(unsigned char const* entry)
{
    return entry[extent_offset] + entry[extent_high_offset] * extents_per_high;
}

// Whether two entries are of one file: one user, one name and extension,
// their flag bits aside.
bool same_file(unsigned char const* entry, unsigned char const* other)
{
    if (entry[0] != other[0])
        return false;
    for (long i = name_offset; i < name_offset + name_size + extension_size; ++i) {
        if ((entry[i] & ~flag_bit) != (other[i] & ~flag_bit))
            return false;
    }
    return true;
}

// The entry of the file of `first` that follows entry `after` in order of
// extent numbers (in directory order where two have one), or the file's
// first where `after` is -1; -1 where there is none. No entry of the file
// comes before `first`, its first in the directory.
long next_extent(Plus3Disk const& disk, long entries, long first, long after)
{
    unsigned char const* const file = entry_at(disk, first);
    long const after_extent = after < 0 ? -1 : extent_number(entry_at(disk, after));
    long next = -1;
    long next_extent_number = 0;
    for (long i = first; i < entries; ++i) {
        unsigned char const* const entry = entry_at(disk, i);
        if (!same_file(entry, file))
            continue;
        long const number = extent_number(entry);
        bool const later = number > after_extent || (number == after_extent && i > after);
        if (later && (next < 0 || number < next_extent_number)) {
            next = i;
            next_extent_number = number;
        }
    }
    return next;
}

// The file's first entry in order of extent numbers: `first` itself where
// its extent number is 0, as no entry of the file comes before it.
long first_extent(Plus3Disk const& disk, long entries, long first)
{
    return extent_number(entry_at(disk, first)) == 0 ? first : next_extent(disk, entries, first, -1);
}

// Copies the data area's `count` bytes from `position` to `to`, as far as
// their sectors can be read; returns how many it copied.
long long copy_data(Plus3Disk const& disk, long long position, long long count, unsigned char* to)
{
    long long copied = 0;
    while (copied < count) {
        HeldBytes const sector = data_at(disk, position + copied);
        long long const piece = std::min<long long>(held_size(sector), count - copied);
        if (piece == 0)
            break;
        // Copied one by one: where the build checks buffer sizes, a memcpy
        // would be its checking twin, one more symbol to bind at start-up.
        for (long long i = 0; i < piece; ++i)
            to[copied + i] = sector.next[i];
        copied += piece;
    }
    return copied;
}

// How many of the file's bytes an entry holds: all its blocks, or, the
// file's last, its records.
long long entry_holds(Plus3Format const& format, unsigned char const* entry, bool last)
{
    if (!last)
        return blocks_per_entry(format) * block_size(format);
    long const records =
        (entry[extent_offset] & extent_mask(format)) * records_per_extent + entry[record_count_offset];
    return records * record_size;
}

// Copies the first `count` bytes of the entry's blocks to `to`, as far as
// it has blocks and their sectors can be read; returns how many it copied.
long long copy_entry(Plus3Disk const& disk, unsigned char const* entry, long long count, unsigned char* to)
{
    Plus3Format const& format = disk.format;
    long long taken = 0;
    for (long slot = 0; slot < blocks_per_entry(format) && taken < count; ++slot) {
        long long const wanted = std::min(block_size(format), count - taken);
        long const block = block_number(format, entry, slot);
        // Block 0 is the directory's: an entry gives it for no block.
        long long const copied = block == 0 ? 0 : copy_data(disk, block * block_size(format), wanted, to + taken);
        taken += copied;
        if (copied < wanted)
            break;
    }
    return taken;
}

// Copies the first `wanted` bytes of the file whose first entry in the
// directory is `first` into file_bytes, as far as the image and the
// file's entries hold them; returns how many it copied.
long gather_file(Plus3Disk const& disk, long entries, long first, long wanted)
{
    long got = 0;
    for (long index = first_extent(disk, entries, first); index >= 0 && got < wanted;) {
        long const following = next_extent(disk, entries, first, index);
        unsigned char const* const entry = entry_at(disk, index);
        long long const count = std::min<long long>(entry_holds(disk.format, entry, following < 0), wanted - got);
        long long const copied = copy_entry(disk, entry, count, file_bytes.data() + got);
        got += static_cast<long>(copied);
        if (copied < count)
            break;
        index = following;
    }
    return got;
}

long trimmed_size(unsigned char const* field, long size)
{
    while (size > 0 && (field[size - 1] & ~flag_bit) == ' ')
        --size;
    return size;
}

// "NAME.EXT": the entry's name and extension without their flag bits and
// trailing blanks, with no point where the extension is blank.
StoredName file_name(unsigned char const* entry)
{
    StoredName name{};
    unsigned char const* const base = entry + name_offset;
    unsigned char const* const extension = base + name_size;
    long const base_size = trimmed_size(base, name_size);
    long const extension_shown = trimmed_size(extension, extension_size);
    long length = 0;
    for (long i = 0; i < base_size; ++i)
        name[length++] = static_cast<char>(base[i] & ~flag_bit);
    if (extension_shown > 0)
        name[length++] = '.';
    for (long i = 0; i < extension_shown; ++i)
        name[length++] = static_cast<char>(extension[i] & ~flag_bit);
    return name;
}

bool is_program_header(unsigned char const* header)
{
    unsigned sum = 0;
    for (long i = 0; i < checksum_offset; ++i)
        sum += header[i];
    return starts_with({header, header + header_size}, header_signature) && (sum & 0xFF) == header[checksum_offset] &&
           header[type_offset] == program_type;
}

// Takes the BASIC file whose first entry in the directory is `first`,
// where it is one; false otherwise.
bool take_basic_file(ImageWalk& walk, Plus3Disk const& disk, long first, StoredProgram& program)
{
    long const entries = walk.offset + walk.left;
    if (gather_file(disk, entries, first, header_size) < header_size || !is_program_header(file_bytes.data()))
        return false;
    long const length = two_byte_value(file_bytes.data() + length_offset);
    long const held = gather_file(disk, entries, first, header_size + length) - header_size;
    walk.program_cut = held < length;
    unsigned char const* const body = file_bytes.data() + header_size;
    program = {"a disk file named",
               true,
               file_name(entry_at(disk, first)),
               length,
               two_byte_value(file_bytes.data() + autostart_offset),
               two_byte_value(file_bytes.data() + program_length_offset),
               body,
               body + held};
    return true;
}

// Whether entry `index` is the first in the directory of a file of a user
// from 0 to 15 (a free entry's 0xE5 is none).
bool starts_a_file(Plus3Disk const& disk, long index)
{
    unsigned char const* const entry = entry_at(disk, index);
    if (entry[0] > highest_user)
        return false;
    for (long i = 0; i < index; ++i) {
        if (same_file(entry_at(disk, i), entry))
            return false;
    }
    return true;
}

bool looks_like_dsk(HeldBytes first)
{
    return starts_with(first, standard_signature) || starts_with(first, extended_signature);
}

// How many of the directory's entries the walk reads: up to the last that
// is not free, as every file's entries are. (The directory that was found
// is no larger than the image.)
long entries_in_use(Plus3Disk const& disk)
{
    long entries = static_cast<long>(directory_size(disk.format)) / entry_size;
    while (entries > 0 && entry_at(disk, entries - 1)[0] == free_entry)
        --entries;
    return entries;
}

// A disk of another format, or whose directory cannot be read, has no
// files: its walk has no entries.
void start_dsk_walk(ImageWalk& walk)
{
    Plus3Disk const disk = disk_of(walk.image);
    walk.offset = 0;
    walk.left = find_directory(disk) ? entries_in_use(disk) : 0;
    walk.walked = true;
}

// The files in directory order: the order of the first entry of each.
bool next_dsk_program(ImageWalk& walk, StoredProgram& program)
{
    Plus3Disk const disk = disk_of(walk.image);
    while (walk.left > 0) {
        long const index = walk.offset++;
        --walk.left;
        if (starts_a_file(disk, index) && take_basic_file(walk, disk, index, program))
            return true;
    }
    return false;
}

void report_cut_file(StoredProgram const& program)
{
    write_message({"Disk image ends inside program \"", name_text(program.name), "\"\n"});
}

} // namespace

ImageKind const dsk_image = {static_cast<long>(extended_signature.size()),
                             looks_like_dsk,
                             start_dsk_walk,
                             next_dsk_program,
                             report_cut_file,
                             "Disk image",
                             "No BASIC program on this disk image"};
