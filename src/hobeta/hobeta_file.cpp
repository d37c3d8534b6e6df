/*
 * Tells a Hobeta file by its header and length, then has its single program taken by the TR-DOS
 * disk code, the header serving as the catalogue entry. The held-image walk reaches these
 * functions through the table at the end.
 */
#include "hobeta/hobeta_file.hpp"

#include <string_view>

#include "filter/message_text.hpp"
#include "trdos/disk_image.hpp"

namespace {

constexpr long header_size = 17;
constexpr long zero_offset = 13;
constexpr long sector_count_offset = 14;
constexpr long checksum_offset = 15;
constexpr long sector_size = 256;
// The longest Hobeta file, of 255 sectors; a byte more tells an input
// that is longer.
constexpr long longest_file = header_size + 255 * sector_size;

long checksum_of(unsigned char const* header)
{
    long sum = 0;
    for (long i = 0; i < checksum_offset; ++i)
        sum += 257 * header[i] + i;
    // The sum is at most 257 * 255 * 15 + 105 = 983,130, so a 32-bit long holds it.
    return sum % 65536;
}

bool checksum_holds(unsigned char const* header)
{
    return checksum_of(header) == two_byte_value(header + checksum_offset);
}

bool looks_like_hobeta(HeldBytes first)
{
    long const size = held_size(first);
    // The size is tested first, as the header's bytes may be read only where all 17 are held.
    if (size < header_size || first.next[zero_offset] != 0 || first.next[sector_count_offset] == 0)
        return false;
    // Two sectors make 17 + 2 * 256 = 529 bytes; an input of 530 is refused, whatever its
    // checksum.
    long const whole = header_size + first.next[sector_count_offset] * sector_size;
    return size == whole || (size < whole && checksum_holds(first.next));
}

void start_hobeta_walk(ImageWalk& walk)
{
    walk.left = 1;
    walk.walked = true;
}

// The one file, where it is a BASIC file.
bool next_hobeta_program(ImageWalk& walk, StoredProgram& program)
{
    if (walk.left == 0)
        return false;
    // Cleared before the file is tried, so that the next call ends the walk even where this one
    // takes no program.
    walk.left = 0;
    unsigned char const* const header = walk.image.next;
    return take_trdos_basic_file(walk, header, header[sector_count_offset], header_size, program);
}

void report_cut_file(StoredProgram const& program)
{
    write_message({"Hobeta file ends inside program \"", name_text(program.name), "\"\n"});
}

} // namespace

ImageKind const hobeta_image = {longest_file + 1,
                                looks_like_hobeta,
                                start_hobeta_walk,
                                next_hobeta_program,
                                report_cut_file,
                                "Hobeta file",
                                "No BASIC program in this Hobeta file"};
