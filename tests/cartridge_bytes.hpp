// Building Microdrive cartridge images, MDR, from the sectors they hold,
// and the sectors of a file as Interface 1 writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tape_bytes.hpp"
#include "tzx_bytes.hpp"

// A sector of a cartridge: its number, and its record: the file's name
// and the record's flag, number, length and data bytes.
struct CartridgeSector {
    int number;
    std::string name; // up to 10 bytes, blank padded
    int flag;         // bit 1: the file's last record; bit 2: a file of SAVE *
    int record;
    std::string data; // at most 512 bytes
    long length = -1; // the length field, or -1 for the data's size
};

constexpr int last_record = 0x02;
constexpr int saved_file = 0x04;
constexpr long cartridge_sector_size = 543;

// Interface 1's checksum of `bytes`: their sum modulo 255.
inline char microdrive_checksum(std::string_view bytes)
{
    unsigned long sum = 0;
    for (char const c : bytes)
        sum += static_cast<unsigned char>(c);
    return static_cast<char>(sum % 255);
}

// A name field of ten bytes, blank padded.
inline std::string name_field(std::string name)
{
    name.resize(10, ' ');
    return name;
}

// The 543 bytes of `sector` on a cartridge named "lystrel": the header,
// the record's descriptor, its 512 data bytes and their checksums.
inline std::string sector_bytes(CartridgeSector const& sector)
{
    std::string const header = bytes({0x01, sector.number, 0, 0}) + name_field("lystrel");
    long const length = sector.length >= 0 ? sector.length : static_cast<long>(sector.data.size());
    std::string const descriptor =
        bytes({sector.flag, sector.record}) + little_endian(length, 2) + name_field(sector.name);
    std::string data = sector.data;
    data.resize(512, '\0');
    return header + microdrive_checksum(header) + descriptor + microdrive_checksum(descriptor) + data +
           microdrive_checksum(data);
}

// A free sector, numbered `number`.
inline CartridgeSector free_sector(int number)
{
    return {number, "", 0, 0, "", 0};
}

// An MDR image of `sectors` in their order, with the write-protect byte
// after them (0: not protected) or without it.
inline std::string mdr_image(std::vector<CartridgeSector> const& sectors, bool write_protect_byte = true)
{
    std::string image;
    for (auto const& sector : sectors)
        image += sector_bytes(sector);
    return write_protect_byte ? image + '\0' : image;
}

// The bytes of a program file as SAVE * writes them: type 0, its length,
// start, program length and autostart line, then the program and its
// variables.
inline std::string program_file_bytes(long length, long autostart, long program_length, std::string_view body)
{
    return bytes({0}) + little_endian(length, 2) + little_endian(0x5CCB, 2) + little_endian(program_length, 2) +
           little_endian(autostart, 2) + std::string(body);
}

// The sectors of the file `name` that SAVE * writes with `file_bytes`, in
// records of 512 bytes, the last marked, in sectors numbered down from
// `first_sector`, as they pass the head.
inline std::vector<CartridgeSector> saved_file_sectors(std::string const& name, std::string const& file_bytes,
                                                       int first_sector)
{
    std::vector<CartridgeSector> sectors;
    int record = 0;
    for (std::size_t at = 0; at == 0 || at < file_bytes.size(); at += 512, ++record) {
        bool const last = at + 512 >= file_bytes.size();
        sectors.push_back({first_sector - record, name, saved_file | (last ? last_record : 0), record,
                           file_bytes.substr(at, 512)});
    }
    return sectors;
}

// The sectors of the program file `name`: `body` saved whole, with its
// program of `program_length` bytes.
inline std::vector<CartridgeSector> program_sectors(std::string const& name, long autostart, long program_length,
                                                    std::string const& body, int first_sector)
{
    return saved_file_sectors(
        name, program_file_bytes(static_cast<long>(body.size()), autostart, program_length, body), first_sector);
}

// The sectors of each of `files`, one after another.
inline std::vector<CartridgeSector> joined(std::vector<std::vector<CartridgeSector>> const& files)
{
    std::vector<CartridgeSector> sectors;
    for (auto const& file : files)
        sectors.insert(sectors.end(), file.begin(), file.end());
    return sectors;
}
