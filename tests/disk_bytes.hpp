// Building TR-DOS disk images, TRD and SCL, from the files they hold, and
// the tape whose program a disk's BASIC file lists as.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tape_bytes.hpp"
#include "tzx_bytes.hpp"

// A file of a disk's catalogue.
struct DiskFile {
    std::string name; // up to 8 bytes, blank padded
    char type;        // 'B' for BASIC, 'C' for code, ...
    long a;           // a BASIC file's length with its variables
    long b;           // a BASIC file's program length
    std::string bytes;
    // Its sectors, or -1 for as many as its bytes fill.
    int sectors = -1;
    bool deleted = false;
};

inline int sector_count(DiskFile const& file)
{
    return file.sectors >= 0 ? file.sectors : static_cast<int>((file.bytes.size() + 255) / 256);
}

// The first 14 bytes of the file's catalogue entry, as both kinds of
// image hold them: name, type, A, B and sector count.
inline std::string entry_fields(DiskFile const& file)
{
    std::string entry = file.name;
    entry.resize(8, ' ');
    if (file.deleted)
        entry[0] = '\x01';
    return entry + file.type + little_endian(file.a, 2) + little_endian(file.b, 2) + static_cast<char>(sector_count(file));
}

// A file's sectors: its bytes, then zeros to the end of its last sector,
// or cut to its sectors.
inline std::string sectors_of(DiskFile const& file)
{
    std::string sectors = file.bytes;
    sectors.resize(static_cast<std::size_t>(sector_count(file)) * 256, '\0');
    return sectors;
}

// The size of a disk of 80 tracks on each of its two sides.
constexpr long full_trd_size = 655360;

// A TRD image of `size` bytes (a double-sided disk of 80 tracks by default)
// holding `files` in catalogue order, their sectors from track 1 on in the
// order of `placed` (the catalogue's own by default), with the disk's
// sector 8 as TR-DOS writes it: first free sector and track, the disk's
// kind, file count, free sectors, its id 0x10 and its label.
inline std::string trd_image(std::vector<DiskFile> const& files, long size = full_trd_size,
                             std::vector<std::size_t> placed = {})
{
    if (placed.empty()) {
        for (std::size_t i = 0; i < files.size(); ++i)
            placed.push_back(i);
    }
    // Made whole from track 1 on, then cut to `size`, which may end inside
    // a file.
    std::string image(4096, '\0');
    std::vector<long> first_sector(files.size());
    for (std::size_t const i : placed) {
        first_sector[i] = static_cast<long>(image.size() / 256);
        image += sectors_of(files[i]);
    }
    long const next_sector = static_cast<long>(image.size() / 256);
    image.resize(static_cast<std::size_t>(std::max(size, 2304L)), '\0');
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string const entry = entry_fields(files[i]) + static_cast<char>(first_sector[i] % 16) +
                                  static_cast<char>(first_sector[i] / 16);
        image.replace(i * 16, 16, entry);
    }
    std::string const info = bytes({static_cast<int>(next_sector % 16), static_cast<int>(next_sector / 16), 0x16,
                                     static_cast<int>(files.size())}) +
                             little_endian(2560 - next_sector, 2) + bytes({0x10});
    image.replace(0x8E1, info.size(), info);
    image.replace(0x8F5, 8, "lystrel ");
    image.resize(static_cast<std::size_t>(size));
    return image;
}

// An SCL image holding `files` in catalogue order, then the 32-bit sum of
// all its bytes, low byte first, as SCL images end.
inline std::string scl_image(std::vector<DiskFile> const& files)
{
    std::string image = "SINCLAIR" + std::string(1, static_cast<char>(files.size()));
    for (auto const& file : files)
        image += entry_fields(file);
    for (auto const& file : files)
        image += sectors_of(file);
    unsigned long sum = 0;
    for (char const c : image)
        sum += static_cast<unsigned char>(c);
    return image + little_endian(static_cast<long>(sum & 0xFFFF), 2) + little_endian(static_cast<long>(sum >> 16), 2);
}

// A BASIC file's bytes: its program and variables, then the line it runs
// from, after the bytes 80 AA, as TR-DOS saves it.
inline std::string with_autostart(std::string_view program, int line)
{
    return std::string(program) + bytes({0x80, 0xAA}) + little_endian(line, 2);
}

// A tape of one program saved with a header that says `a`, `autostart`
// and `b`, named `name`, whose data block holds `body`.
inline std::string tape_of_program(std::string_view name, long a, long autostart, long b, std::string_view body)
{
    std::string header = header_block(name);
    header.replace(14, 6, little_endian(a, 2) + little_endian(autostart, 2) + little_endian(b, 2));
    return header + data_block(body);
}
