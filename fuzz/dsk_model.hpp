// What tapelist must write for a +3 disk in a DSK image, worked out here on
// its own terms, apart from tapelist's walk, so that the fuzz target can
// hold one against the other. Clear rather than fast: the image's tracks
// and sectors taken apart into plain lists first, the directory and each
// file read whole into strings.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory_streams.hpp"
#include "property_check.hpp"
#include "tapelist/every_program.hpp"

namespace dsk_model {

constexpr std::string_view standard_signature = "MV - CPC";
constexpr std::string_view extended_signature = "EXTENDED CPC DSK File\r\nDisk-Info\r\n";

inline bool is_dsk(std::string_view input)
{
    return input.substr(0, standard_signature.size()) == standard_signature ||
           input.substr(0, extended_signature.size()) == extended_signature;
}

inline int byte_at(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

inline long word_at(std::string_view bytes, std::size_t at)
{
    return byte_at(bytes, at) | byte_at(bytes, at + 1) << 8;
}

// 128 × 2^code, a code over 16 taken as 16: no image holds such a sector.
inline long long size_of(int code)
{
    return 128LL << std::min(code, 16);
}

struct Sector {
    int id;
    long long size; // 128 × 2^N
    std::optional<std::string_view> data; // its stored bytes, where its track's block holds them all
};

// Each track of the image by its index (track 0 side 0, track 0 side 1,
// ...), its sectors in order of R; a track not there has none.
inline std::vector<std::vector<Sector>> tracks_of(std::string_view image, int& sides)
{
    bool const extended = image.substr(0, extended_signature.size()) == extended_signature;
    std::vector<std::vector<Sector>> tracks;
    if (image.size() < 256) {
        sides = 1;
        return tracks;
    }
    int const cylinders = byte_at(image, 0x30);
    sides = byte_at(image, 0x31);
    long long offset = 256;
    for (int index = 0; index < cylinders * sides; ++index) {
        long long size = 0;
        if (!extended)
            size = word_at(image, 0x32);
        else if (0x34 + index < 256)
            size = byte_at(image, static_cast<std::size_t>(0x34 + index)) * 256LL;
        std::string_view block;
        if (offset < static_cast<long long>(image.size()))
            block = image.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
        offset += size;
        std::vector<Sector> sectors;
        if (block.size() >= 256 && (!extended || 0x34 + index < 256)) {
            int const count = std::min(byte_at(block, 0x15), 29);
            long long at = 256;
            for (int i = 0; i < count; ++i) {
                std::size_t const entry = 0x18 + 8 * static_cast<std::size_t>(i);
                long long const size_given = size_of(byte_at(block, entry + 3));
                long long const stored = extended ? word_at(block, entry + 6) : size_given;
                std::optional<std::string_view> data;
                if (at + stored <= static_cast<long long>(block.size()))
                    data = block.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(stored));
                sectors.push_back({byte_at(block, entry + 2), size_given, data});
                at += stored;
            }
        }
        std::stable_sort(sectors.begin(), sectors.end(), [](Sector const& a, Sector const& b) { return a.id < b.id; });
        tracks.push_back(sectors);
    }
    return tracks;
}

struct Format {
    int order; // 0 one side, 1 track by track, 2 side after side
    long long tracks, sectors, sector_size, reserved, block_size, directory_blocks;
};

inline std::optional<Format> format_of(std::vector<std::vector<Sector>> const& tracks)
{
    if (tracks.empty() || tracks[0].empty())
        return std::nullopt;
    Sector const& first = tracks[0][0];
    if (first.id == 0x41)
        return Format{0, 40, 9, 512, 2, 1024, 2};
    if (first.id == 0xC1)
        return Format{0, 40, 9, 512, 0, 1024, 2};
    if (!first.data || first.data->empty())
        return std::nullopt;
    std::string_view const record = *first.data;
    if (record[0] == 0 || record.find_first_not_of('\xE5') == std::string_view::npos)
        return Format{0, 40, 9, 512, 1, 1024, 2};
    if (record[0] != 3 || record.size() < 8 || (record[1] & 3) == 3 || record[3] == 0)
        return std::nullopt;
    return Format{record[1] & 3,        byte_at(record, 2), byte_at(record, 3),           size_of(byte_at(record, 4)),
                  byte_at(record, 5), size_of(byte_at(record, 6)), byte_at(record, 7)};
}

struct Disk {
    std::vector<std::vector<Sector>> tracks;
    int sides;
    Format format;
};

// The data area's logical sector `number` (0 the first of block 0), where
// it can be read: its track is there and it is a whole sector of the
// format's size.
inline std::optional<std::string_view> logical_sector(Disk const& disk, long long number)
{
    Format const& f = disk.format;
    long long const track = f.reserved + number / f.sectors;
    long long const index = number % f.sectors;
    long long const sides_used = f.order == 0 ? 1 : 2;
    if (track >= f.tracks * sides_used)
        return std::nullopt;
    long long cylinder = track, side = 0;
    if (f.order == 1) {
        cylinder = track / 2;
        side = track % 2;
    } else if (f.order == 2 && track >= f.tracks) {
        cylinder = track - f.tracks;
        side = 1;
    }
    if (cylinder >= static_cast<long long>(disk.tracks.size()) / std::max(disk.sides, 1) || side >= disk.sides)
        return std::nullopt;
    std::vector<Sector> const& sectors = disk.tracks[static_cast<std::size_t>(cylinder * disk.sides + side)];
    if (index >= static_cast<long long>(sectors.size()))
        return std::nullopt;
    Sector const& sector = sectors[static_cast<std::size_t>(index)];
    if (sector.size != f.sector_size || !sector.data || static_cast<long long>(sector.data->size()) < f.sector_size)
        return std::nullopt;
    return sector.data->substr(0, static_cast<std::size_t>(f.sector_size));
}

// The data area's bytes from `at`, `count` of them, up to the first that
// cannot be read.
inline std::string area_bytes(Disk const& disk, long long at, long long count)
{
    std::string bytes;
    while (static_cast<long long>(bytes.size()) < count) {
        long long const position = at + static_cast<long long>(bytes.size());
        auto const sector = logical_sector(disk, position / disk.format.sector_size);
        if (!sector)
            break;
        long long const within = position % disk.format.sector_size;
        long long const left = count - static_cast<long long>(bytes.size());
        bytes += sector->substr(static_cast<std::size_t>(within), static_cast<std::size_t>(left));
    }
    return bytes;
}

inline std::string plain_name(std::string_view entry)
{
    std::string name;
    for (std::size_t i = 1; i < 12; ++i)
        name += static_cast<char>(entry[i] & 0x7F);
    return name;
}

// "NAME.EXT", without trailing blanks, and no point for a blank extension;
// shown up to a NUL byte, as every name is.
inline std::string shown_name(std::string_view entry)
{
    std::string const name = plain_name(entry);
    std::string base = name.substr(0, 8), extension = name.substr(8);
    base.erase(base.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    std::string const shown = extension.empty() ? base : base + "." + extension;
    return shown.substr(0, shown.find('\0'));
}

// The file's bytes: each entry's blocks in order of extent numbers, all of
// each entry's but the last's, which holds its records; up to the first
// that cannot be read.
inline std::string file_bytes(Disk const& disk, std::vector<std::string_view> const& entries)
{
    Format const& f = disk.format;
    long long const blocks = (f.tracks * (f.order == 0 ? 1 : 2) - f.reserved) * f.sectors * f.sector_size / f.block_size;
    bool const two_byte = blocks > 256;
    long long const slots = two_byte ? 8 : 16;
    long long const mask = std::max(slots * f.block_size / 16384 - 1, 0LL);
    std::string bytes;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        std::string_view const entry = entries[e];
        long long const holds = e + 1 < entries.size()
                                    ? slots * f.block_size
                                    : ((byte_at(entry, 12) & mask) * 128 + byte_at(entry, 15)) * 128;
        std::string held;
        for (long long slot = 0; slot < slots && static_cast<long long>(held.size()) < holds; ++slot) {
            long long const block = two_byte ? word_at(entry, static_cast<std::size_t>(16 + 2 * slot))
                                             : byte_at(entry, static_cast<std::size_t>(16 + slot));
            long long const wanted = std::min(f.block_size, holds - static_cast<long long>(held.size()));
            std::string const got = block == 0 ? "" : area_bytes(disk, block * f.block_size, wanted);
            held += got;
            if (static_cast<long long>(got.size()) < wanted)
                break;
        }
        bytes += held;
        if (static_cast<long long>(held.size()) < holds)
            break;
    }
    return bytes;
}

// The listing of a BASIC file named `name` whose header is `header` and of
// whose data `data` is held: a tape's program with that header, its name
// line naming the disk file.
inline std::string basic_listing(std::string const& name, std::string_view header, std::string_view data)
{
    check(data.size() + 2 <= 0xFFFF, "the data of a +3 BASIC file fits a TAP block");
    std::string const tape = std::string("\x13\x00\x00\x00", 4) + "x         " + std::string(header.substr(16, 6)) +
                             '\0' + static_cast<char>((data.size() + 2) & 0xFF) +
                             static_cast<char>((data.size() + 2) >> 8) + '\xFF' + std::string(data) + '\0';
    std::string listing = convert_in_memory(tape, list_every_program<std::FILE>).listing;
    std::string const tape_line = "; generated from a tape file named: \"x\"";
    std::size_t const at = listing.find(tape_line);
    check(at != std::string::npos, "the tape of a +3 BASIC file lists");
    return listing.replace(at, tape_line.size(), "; generated from a disk file named: \"" + name + "\"");
}

struct Found {
    std::string listings;
    bool listed;
    bool cut;
};

// The listings of the BASIC files of the DSK image `image`, in directory
// order, and whether any was listed and any cut.
inline Found programs_of(std::string_view image)
{
    int sides = 1;
    auto tracks = tracks_of(image, sides);
    auto const format = format_of(tracks);
    if (!format || format->directory_blocks * format->block_size > static_cast<long long>(image.size()))
        return {"", false, false};
    Disk const disk{tracks, sides, *format};
    long long const directory_size = format->directory_blocks * format->block_size;
    std::string const directory = area_bytes(disk, 0, directory_size);
    if (static_cast<long long>(directory.size()) < directory_size)
        return {"", false, false};
    std::vector<std::string_view> entries;
    for (std::size_t at = 0; at + 32 <= directory.size(); at += 32)
        entries.push_back(std::string_view(directory).substr(at, 32));
    Found found{"", false, false};
    std::vector<std::string> seen;
    for (std::string_view const entry : entries) {
        std::string const key = static_cast<char>(entry[0]) + plain_name(entry);
        if (byte_at(entry, 0) > 15 || std::find(seen.begin(), seen.end(), key) != seen.end())
            continue;
        seen.push_back(key);
        std::vector<std::string_view> extents;
        for (std::string_view const other : entries) {
            if (static_cast<char>(other[0]) + plain_name(other) == key)
                extents.push_back(other);
        }
        std::stable_sort(extents.begin(), extents.end(), [](std::string_view a, std::string_view b) {
            return byte_at(a, 12) + 32 * byte_at(a, 14) < byte_at(b, 12) + 32 * byte_at(b, 14);
        });
        std::string const bytes = file_bytes(disk, extents);
        if (bytes.size() < 128 || bytes.compare(0, 9, "PLUS3DOS\x1A") != 0 || bytes[15] != 0)
            continue;
        int sum = 0;
        for (std::size_t i = 0; i < 127; ++i)
            sum += byte_at(bytes, i);
        if ((sum & 0xFF) != byte_at(bytes, 127))
            continue;
        std::size_t const length = static_cast<std::size_t>(word_at(bytes, 16));
        std::string_view const data = std::string_view(bytes).substr(128, length);
        found.listings += basic_listing(shown_name(entry), std::string_view(bytes).substr(0, 128), data);
        found.listed = true;
        found.cut = found.cut || data.size() < length;
    }
    return found;
}

} // namespace dsk_model
