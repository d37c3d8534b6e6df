// libFuzzer target: tapelist's search of arbitrary tapes for their
// programs, on memory streams, checked against a search of its own.
//
// The input is taken as it comes, a TZX image where it starts with the TZX
// signature, a packed file where it starts as a ZIP archive or a gzip file
// does, and a TAP image otherwise: the seed corpora hold both tapes. The
// check walks the TAP image block by block (for a TZX input, the image
// that tzx2tap's conversion makes of it) and finds each program: a header
// block of 19 bytes whose flag and type are 0, followed by a block whose
// flag is FF. What tapelist writes must be each program listed as it is
// stored, as the check's own model works it out (stored_listing.hpp), in
// tape order; every listing ends in a newline, so they follow each other
// with nothing between. Its status must follow from what the walk found.
// The lines on standard error are not checked here.
//
// An input that holds no program as a TAP image may be a TR-DOS disk
// image: an SCL image by its signature, a TRD image by the disk's id
// (0x10 at byte 0x8E7) where it does not start as a TAP header block
// does. The check walks its catalogue, and each BASIC file must list as
// tapelist lists the tape of one program whose header says the file's
// name, A, autostart line and B, and whose data block holds the file's
// first A bytes, with "disk" for "tape" in its name line.
//
// A +3 disk's DSK image is told by its signature before the TRD id; its
// model is dsk_model.hpp: each BASIC file of its +3DOS directory lists as
// the tape of one program whose header holds the PLUS3DOS header's length,
// autostart line and program length, named "NAME.EXT" in its name line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dsk_model.hpp"
#include "filter/byte_input.hpp"
#include "memory_streams.hpp"
#include "property_check.hpp"
#include "stored_listing.hpp"
#include "tape_images.hpp"
#include "tapelist/every_program.hpp"
#include "tzx/tzx_to_tap.hpp"

namespace {

constexpr long program_header_length = 19;

bool is_program_header(TapBlock const& block)
{
    return block.length == program_header_length && !is_cut(block) && block.data[0] == '\x00' &&
           block.data[1] == '\x00';
}

bool is_data_block(TapBlock const& block)
{
    return !block.data.empty() && block.data[0] == '\xFF';
}

struct ProgramsFound {
    std::string listings;
    int status;
};

// The listings of the programs of the TAP image `tap`, and the status
// tapelist ends with for them, given the status of the conversion that
// made the image (0 for a TAP input).
ProgramsFound find_programs(std::string const& tap, int tzx_status)
{
    std::vector<TapBlock> const blocks = tap_blocks(tap);
    std::string listings;
    bool listed = false;
    bool left_out = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!is_program_header(blocks[i]))
            continue;
        if (i + 1 == blocks.size() || !is_data_block(blocks[i + 1])) {
            left_out = true;
            continue;
        }
        listings += stored_listing_of(blocks[i].data, blocks[i + 1].data, is_cut(blocks[i + 1]));
        listed = true;
    }
    bool const cut = (!blocks.empty() && is_cut(blocks.back())) || tzx_status == exit_format_error;
    if (!listed || cut)
        return {listings, exit_format_error};
    if (left_out || tzx_status == exit_blocks_left_out)
        return {listings, exit_blocks_left_out};
    return {listings, 0};
}

// The disk images that the check reads, small enough to be held whole.
constexpr std::string_view scl_signature = "SINCLAIR";
constexpr std::size_t trd_shortest_image = 2304;
constexpr std::size_t trd_id_offset = 0x8E7;

enum class Disk { none, trd, scl };

Disk disk_kind(std::string_view input)
{
    if (input.substr(0, scl_signature.size()) == scl_signature)
        return Disk::scl;
    if (input.size() >= trd_shortest_image && input[trd_id_offset] == '\x10' && input.substr(0, 2) != std::string_view("\x13\x00", 2))
        return Disk::trd;
    return Disk::none;
}

long word_at(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::string little_word(long value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// The listing of the BASIC file whose 14 entry bytes (name, type, A, B,
// sectors) are `entry` and whose sectors the image holds as `sectors`.
std::string basic_file_listing(std::string_view entry, std::string_view sectors)
{
    long const a = word_at(entry, 9);
    long autostart = 32768;
    if (sectors.size() >= static_cast<std::size_t>(a) + 4 && sectors.substr(static_cast<std::size_t>(a), 2) == "\x80\xAA")
        autostart = word_at(sectors, static_cast<std::size_t>(a) + 2);
    std::string_view const body = sectors.substr(0, static_cast<std::size_t>(a));
    std::string const tape = std::string("\x13\x00\x00\x00", 4) + std::string(entry.substr(0, 8)) + "  " + little_word(a) +
                             little_word(autostart) + std::string(entry.substr(11, 2)) + '\0' +
                             little_word(static_cast<long>(body.size()) + 2) + '\xFF' + std::string(body) + '\0';
    std::string listing = convert_in_memory(tape, list_every_program<std::FILE>).listing;
    std::string_view const tape_line = "; generated from a tape file named: ";
    std::size_t const at = listing.find(tape_line);
    check(at != std::string::npos, "the tape of a disk's BASIC file lists");
    return listing.replace(at, tape_line.size(), "; generated from a disk file named: ");
}

// The listings of the BASIC files of the disk image `image`, in catalogue
// order, and the status: 13 where the image ends inside its catalogue or
// a BASIC file, or holds none.
ProgramsFound find_disk_programs(std::string_view image, Disk kind)
{
    bool const trd = kind == Disk::trd;
    std::size_t const entry_size = trd ? 16 : 14;
    std::size_t const first_entry = trd ? 0 : 9;
    std::size_t const count = trd ? 128 : image.size() > 8 ? static_cast<unsigned char>(image[8]) : 0;
    std::size_t next_file = first_entry + count * entry_size;
    if (!trd && next_file > image.size())
        return {"", exit_format_error};
    std::string listings;
    bool listed = false;
    bool cut = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view const entry = image.substr(first_entry + i * entry_size, entry_size);
        if (trd && entry[0] == '\0')
            break;
        std::size_t const size = static_cast<unsigned char>(entry[13]) * 256UL;
        std::size_t const at = trd ? (static_cast<unsigned char>(entry[15]) * 16UL + static_cast<unsigned char>(entry[14])) * 256 : next_file;
        next_file += size;
        if (entry[8] != 'B' || (trd && entry[0] == '\x01'))
            continue;
        std::string_view const sectors = at < image.size() ? image.substr(at, size) : std::string_view();
        listings += basic_file_listing(entry, sectors);
        listed = true;
        cut = cut || sectors.size() < size;
    }
    return {listings, !listed || cut ? exit_format_error : 0};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const tape(reinterpret_cast<char const*>(data), size);
    Conversion const run = convert_in_memory(tape, list_every_program<std::FILE>);
    // A ZIP archive or a gzip file is named for what it is, and no more of
    // it is read than its first bytes.
    for (std::string_view const packed : {std::string_view("PK\x03\x04"), std::string_view("PK\x05\x06"),
                                          std::string_view("\x1F\x8B\x08")}) {
        if (tape.compare(0, packed.size(), packed) == 0) {
            check(run.listing.empty() && run.status == exit_format_error, "a packed file lists nothing, status 13");
            check(run.bytes_read <= 4, "no more of a packed file is read than its start");
            return 0;
        }
    }
    std::string tap = tape;
    int tzx_status = 0;
    bool const is_tzx = std::string_view(tape).substr(0, tzx_file_signature.size()) == tzx_file_signature;
    if (is_tzx) {
        Conversion const tzx = convert_in_memory(tape, convert_tzx);
        tap = tzx.listing;
        tzx_status = tzx.status;
    }
    ProgramsFound found = find_programs(tap, tzx_status);
    bool const plus3 = !is_tzx && found.listings.empty() && dsk_model::is_dsk(tape);
    Disk const disk = !is_tzx && !plus3 && found.listings.empty() ? disk_kind(tape) : Disk::none;
    if (disk != Disk::none)
        found = find_disk_programs(tape, disk);
    if (plus3) {
        dsk_model::Found const files = dsk_model::programs_of(tape);
        found = {files.listings, files.listed && !files.cut ? 0 : exit_format_error};
        check(run.listing == found.listings, "the output is the listing of each BASIC file of the +3 disk");
        check(run.status == found.status, "the status is 13 for a +3 disk with a BASIC file cut, or with none");
    }

    check(run.status == 0 || run.status == exit_blocks_left_out || run.status == exit_format_error,
          "the status is 0, 6 or 13");
    check(run.listing == found.listings,
          disk == Disk::none ? "the output is each program found listed as it is stored, in tape order"
                             : "the output is the listing of each BASIC file of the disk, in catalogue order");
    check(run.status == found.status,
          disk == Disk::none ? "the status is 13 for a cut input or no program, else 6 for one left out, else 0"
                             : "the status is 13 for a disk cut inside its catalogue or a BASIC file, or with none, else 0");
    check(run.bytes_read == static_cast<long>(tape.size()), "the input is read to its end");
    return 0;
}
