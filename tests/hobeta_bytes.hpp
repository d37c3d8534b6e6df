// Building Hobeta files from the TR-DOS file they hold.
#pragma once

#include <string>
#include <string_view>

#include "disk_bytes.hpp"

// The checksum of a Hobeta header, of its first 15 bytes: the sum of
// 257 * byte i + i, modulo 65536.
inline long hobeta_checksum(std::string_view header)
{
    long sum = 0;
    for (std::size_t i = 0; i < 15; ++i)
        sum += 257 * static_cast<unsigned char>(header[i]) + static_cast<long>(i);
    return sum % 65536;
}

// A Hobeta file of `file`: its catalogue entry's name, type, A and B, then
// 0 and its sector count, the checksum of those bytes (`checksum_off`
// from it where it is not to hold), then its sectors.
inline std::string hobeta_file(DiskFile const& file, long checksum_off = 0)
{
    std::string const header = entry_fields(file).substr(0, 13) + '\0' + static_cast<char>(sector_count(file));
    long const checksum = (hobeta_checksum(header) + 65536 + checksum_off) % 65536;
    return header + little_endian(checksum, 2) + sectors_of(file);
}
