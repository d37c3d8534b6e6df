// Building DSK images of +3 disks, standard and extended, from the files
// they hold: the container's tracks and sectors, the +3DOS format, its
// directory's entries and the files' blocks.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tape_bytes.hpp"
#include "tzx_bytes.hpp"

std::string const standard_dsk_signature = "MV - CPCEMU Disk-File\r\nDisk-Info\r\n";
std::string const extended_dsk_signature = "EXTENDED CPC DSK File\r\nDisk-Info\r\n";

// A sector as a track's block lists it: its R and N, and its stored bytes.
struct DskSector {
    int id;
    int size_code;
    std::string data;
};

// A track's sectors in the order its block lists them; an extended image
// has no block for a track without sectors: a track that is not there.
using DskTrack = std::vector<DskSector>;

// A track's block: its Track-Info, then its sectors' data, padded to a
// whole number of 256 bytes.
inline std::string track_block(DskTrack const& track, int cylinder, int side, bool extended)
{
    std::string block = "Track-Info\r\n";
    block.resize(0x10, '\0');
    int const size_code = track.empty() ? 2 : track.front().size_code;
    block += bytes({cylinder, side, 0, 0, size_code, static_cast<int>(track.size()), 0x4E, 0xE5});
    std::string data;
    for (DskSector const& sector : track) {
        long const stored = extended ? static_cast<long>(sector.data.size()) : 0;
        block += bytes({cylinder, side, sector.id, sector.size_code, 0, 0}) + little_endian(stored, 2);
        data += sector.data;
    }
    block.resize(256, '\0');
    block += data;
    block.resize((block.size() + 255) / 256 * 256, '\0');
    return block;
}

// A DSK image of `cylinders` tracks on each of `sides` sides, whose tracks
// `tracks` gives in the image's order: track 0 side 0, track 0 side 1, ...
// A standard image gives every track the size of the largest.
inline std::string dsk_container(bool extended, int cylinders, int sides, std::vector<DskTrack> const& tracks)
{
    std::string image = extended ? extended_dsk_signature : standard_dsk_signature;
    image += "lystrel tests";
    image.resize(0x30, '\0');
    image += bytes({cylinders, sides});
    std::vector<std::string> blocks;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        bool const there = !extended || !tracks[i].empty();
        blocks.push_back(there ? track_block(tracks[i], static_cast<int>(i) / sides, static_cast<int>(i) % sides,
                                             extended)
                               : "");
        largest = std::max(largest, blocks.back().size());
    }
    if (extended) {
        image.resize(0x34, '\0');
        for (std::string const& block : blocks)
            image += static_cast<char>(block.size() / 256);
    } else {
        image += little_endian(static_cast<long long>(largest), 2);
    }
    image.resize(256, '\0');
    for (std::string block : blocks) {
        if (!extended)
            block.resize(largest, '\0');
        image += block;
    }
    return image;
}

// A +3DOS format, in the fields of the record that a first sector starting
// with 3 holds: how the logical tracks lie on the sides (0 one side, 1
// track by track, 2 side after side), tracks on each side, sectors per
// track, sector size 128 × 2^size_code, reserved tracks, block size
// 128 × 2^block_code, directory blocks; and the R of each track's first
// sector.
struct Plus3Layout {
    int side_order;
    int tracks;
    int sectors;
    int size_code;
    int reserved;
    int block_code;
    int directory_blocks;
    int first_id = 1;
};

Plus3Layout const standard_plus3{0, 40, 9, 2, 1, 3, 2};
Plus3Layout const cpc_system{0, 40, 9, 2, 2, 3, 2, 0x41};
Plus3Layout const cpc_data{0, 40, 9, 2, 0, 3, 2, 0xC1};

inline int layout_sides(Plus3Layout const& layout)
{
    return layout.side_order == 0 ? 1 : 2;
}

inline long sector_bytes(Plus3Layout const& layout)
{
    return 128L << layout.size_code;
}

inline long block_bytes(Plus3Layout const& layout)
{
    return 128L << layout.block_code;
}

inline bool layout_two_byte_blocks(Plus3Layout const& layout)
{
    long const data_tracks = layout.tracks * layout_sides(layout) - layout.reserved;
    return data_tracks * layout.sectors * sector_bytes(layout) / block_bytes(layout) > 256;
}

// The first sector's record of a format that its bytes give.
inline std::string format_record(Plus3Layout const& layout)
{
    return bytes({3, layout.side_order, layout.tracks, layout.sectors, layout.size_code, layout.reserved,
                  layout.block_code, layout.directory_blocks, 0x2A, 0x52});
}

// A file as +3DOS saves it: a user number, a name of 8 bytes and an
// extension of 3 (blank padded when shorter; bit 7 of each is a flag),
// and its bytes.
struct Plus3File {
    std::string name;
    std::string extension;
    std::string bytes;
    int user = 0;
};

// A disk's directory entries, 32 bytes each, and its data area's blocks
// after the directory's.
struct Plus3Volume {
    std::vector<std::string> entries;
    std::string blocks;
};

// Saves `files` one after another, each in blocks of its own from the first
// after the directory, with as many entries as it takes, in extent order:
// each entry but a file's last holds all its blocks, and names the last
// 16 KiB extent it holds and the records it holds of that one.
inline Plus3Volume save_files(Plus3Layout const& layout, std::vector<Plus3File> const& files)
{
    bool const two_byte = layout_two_byte_blocks(layout);
    long const slots = two_byte ? 8 : 16;
    long const block = block_bytes(layout);
    long const entry_holds = slots * block;
    Plus3Volume volume;
    long next_block = layout.directory_blocks;
    for (Plus3File const& file : files) {
        long const size = static_cast<long>(file.bytes.size());
        for (long start = 0; start == 0 || start < size; start += entry_holds) {
            long const end = std::min(size, start + entry_holds);
            long const extent = end == start ? 0 : (end - 1) / 16384;
            long const records = (end - extent * 16384 + 127) / 128;
            std::string name = file.name;
            name.resize(8, ' ');
            std::string extension = file.extension;
            extension.resize(3, ' ');
            std::string entry = static_cast<char>(file.user) + name + extension +
                                bytes({static_cast<int>(extent % 32), 0, static_cast<int>(extent / 32),
                                       static_cast<int>(records)});
            for (long at = start; at < end; at += block) {
                entry += little_endian(next_block++, two_byte ? 2 : 1);
                std::string data = file.bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(block));
                data.resize(static_cast<std::size_t>(block), '\x1A');
                volume.blocks += data;
            }
            entry.resize(32, '\0');
            volume.entries.push_back(entry);
        }
    }
    return volume;
}

// The disk's logical tracks, each a track's sectors in order of R: the
// reserved tracks, the first sector starting with `first_sector` (blank
// with 0xE5 after it), then the directory (free entries 0xE5) and the
// blocks, then unused sectors to the disk's end.
inline std::vector<std::string> logical_tracks(Plus3Layout const& layout, std::string const& first_sector,
                                               Plus3Volume const& volume)
{
    long const track_size = layout.sectors * sector_bytes(layout);
    std::string disk = first_sector;
    disk.resize(static_cast<std::size_t>(layout.reserved * track_size), '\xE5');
    std::string directory;
    for (std::string const& entry : volume.entries)
        directory += entry;
    directory.resize(static_cast<std::size_t>(layout.directory_blocks * block_bytes(layout)), '\xE5');
    disk += directory + volume.blocks;
    disk.resize(static_cast<std::size_t>(layout.tracks * layout_sides(layout) * track_size), '\xE5');
    std::vector<std::string> tracks;
    for (std::size_t at = 0; at < disk.size(); at += static_cast<std::size_t>(track_size))
        tracks.push_back(disk.substr(at, static_cast<std::size_t>(track_size)));
    return tracks;
}

// The tracks of the disk in the image's order, each listing its sectors
// in an order other than R's: the last first.
inline std::vector<DskTrack> plus3_tracks(Plus3Layout const& layout, std::string const& first_sector,
                                          Plus3Volume const& volume)
{
    std::vector<std::string> const logical = logical_tracks(layout, first_sector, volume);
    int const sides = layout_sides(layout);
    std::vector<DskTrack> tracks(static_cast<std::size_t>(layout.tracks * sides));
    long const size = sector_bytes(layout);
    for (std::size_t track = 0; track < logical.size(); ++track) {
        long const t = static_cast<long>(track);
        long index = t;
        if (layout.side_order == 2)
            index = t < layout.tracks ? 2 * t : 2 * (t - layout.tracks) + 1;
        DskTrack& sectors = tracks[static_cast<std::size_t>(index)];
        for (int k = layout.sectors - 1; k >= 0; --k) {
            std::size_t const at = static_cast<std::size_t>(k * size);
            sectors.push_back({layout.first_id + k, layout.size_code,
                               logical[track].substr(at, static_cast<std::size_t>(size))});
        }
    }
    return tracks;
}

// A +3 disk's DSK image holding `files`.
inline std::string plus3_dsk(std::vector<Plus3File> const& files, bool extended = false,
                             Plus3Layout const& layout = standard_plus3, std::string const& first_sector = "")
{
    return dsk_container(extended, layout.tracks, layout_sides(layout),
                         plus3_tracks(layout, first_sector, save_files(layout, files)));
}

// A BASIC file's bytes: its PLUS3DOS header saying type `type`, `length`,
// `autostart` and `program_length`, with its checksum, then `data`.
inline std::string plus3_basic(std::string const& data, long length, long autostart, long program_length,
                               int type = 0)
{
    std::string header = "PLUS3DOS\x1A" + bytes({1, 0}) + little_endian(128 + static_cast<long>(data.size()), 4) +
                         bytes({type}) + little_endian(length, 2) + little_endian(autostart, 2) +
                         little_endian(program_length, 2);
    header.resize(127, '\0');
    int sum = 0;
    for (char const c : header)
        sum += static_cast<unsigned char>(c);
    return header + static_cast<char>(sum & 0xFF) + data;
}
