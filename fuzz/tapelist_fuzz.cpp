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
// first A bytes, with "disk" for "tape" in its name line. Or it may be a
// Hobeta file, one such file after a header of 17 bytes (its entry's
// name, type, A and B, then 0 and its sector count), exactly as long as
// its sectors say, or shorter where its header's checksum holds.
//
// Or it may be a Microdrive cartridge image, told before a TRD image: 1 to
// 254 sectors of 543 bytes, a byte more or none, each sector's first byte
// odd, where it does not start as a TAP header block does. The check
// gathers each file's records by their numbers, each program file (SAVE *'s
// flag in its record 0, type 0 in its header) listed in the order of its
// record 0's sector number, highest first, as tapelist lists the tape of
// one program whose header is the file's, with "cartridge" for "tape".
//
// Or it may be a +3 disk's DSK image, told by its signature after SCL's; its
// model is dsk_model.hpp: each BASIC file of its +3DOS directory lists as
// the tape of one program whose header holds the PLUS3DOS header's length,
// autostart line and program length, named "NAME.EXT" in its name line.
//
// Or it may be a memory snapshot (snapshot_model.hpp), told in its place
// among the disk images: after an SCL image, unless it starts as a TAP
// header block does, a Z80 of version 2 or 3, then an SNA, then (after a
// cartridge, a TRD image and a Hobeta file) a Z80 of version 1. Its
// program must list as tapelist lists the tape of one program whose
// header says E_LINE - PROG, no autostart line and VARS - PROG, and whose
// data block holds the bytes the memory holds from PROG to E_LINE, with
// "a memory snapshot" in its name line.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dsk_model.hpp"
#include "filter/byte_input.hpp"
#include "memory_streams.hpp"
#include "property_check.hpp"
#include "snapshot_model.hpp"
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

constexpr std::size_t hobeta_header_size = 17;

// The kinds of image, in the order tapelist tells them.
enum class Image { none, scl, dsk, z80_paged, sna, mdr, trd, hobeta, z80_v1 };

long word_at(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::size_t hobeta_sectors_size(std::string_view input)
{
    return static_cast<unsigned char>(input[14]) * 256UL;
}

bool is_hobeta(std::string_view input)
{
    if (input.size() < hobeta_header_size || input[13] != '\0' || input[14] == '\0')
        return false;
    std::size_t const whole = hobeta_header_size + hobeta_sectors_size(input);
    long sum = 0;
    for (std::size_t i = 0; i < 15; ++i)
        sum += 257L * static_cast<unsigned char>(input[i]) + static_cast<long>(i);
    return input.size() == whole || (input.size() < whole && sum % 65536 == word_at(input, 15));
}

constexpr std::size_t cartridge_sector = 543;

bool is_cartridge(std::string_view input)
{
    std::size_t const sectors = input.size() / cartridge_sector;
    if (sectors < 1 || sectors > 254 || input.size() - sectors * cartridge_sector > 1)
        return false;
    for (std::size_t i = 0; i < sectors; ++i) {
        if (!(input[i * cartridge_sector] & 1))
            return false;
    }
    return true;
}

Image image_kind(std::string_view input)
{
    if (input.substr(0, scl_signature.size()) == scl_signature)
        return Image::scl;
    if (dsk_model::is_dsk(input))
        return Image::dsk;
    if (input.substr(0, 2) == std::string_view("\x13\x00", 2))
        return Image::none;
    if (snapshot_model::is_z80_paged(input))
        return Image::z80_paged;
    if (snapshot_model::is_sna(input))
        return Image::sna;
    if (is_cartridge(input))
        return Image::mdr;
    if (input.size() >= trd_shortest_image && input[trd_id_offset] == '\x10')
        return Image::trd;
    if (is_hobeta(input))
        return Image::hobeta;
    if (snapshot_model::is_z80_v1(input))
        return Image::z80_v1;
    return Image::none;
}

std::string little_word(long value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// tapelist's listing of the tape of one program, named `name` (ten
// bytes), whose header says `a`, `autostart` and `b` and whose data block
// holds `body`, with `origin` for "a tape file named" in its name line and
// what follows it where `named` is false.
std::string one_program_listing(std::string_view name, long a, long autostart, long b, std::string_view body,
                                std::string_view origin, bool named)
{
    std::string const tape = std::string("\x13\x00\x00\x00", 4) + std::string(name) + little_word(a) +
                             little_word(autostart) + little_word(b) + '\0' +
                             little_word(static_cast<long>(body.size()) + 2) + '\xFF' + std::string(body) + '\0';
    std::string listing = convert_in_memory(tape, list_every_program<std::FILE>).listing;
    std::string_view const tape_words = "a tape file named";
    std::size_t const at = listing.find(tape_words);
    check(at != std::string::npos, "the tape of one program lists");
    std::size_t const line_end = listing.find('\n', at);
    return listing.replace(at, named ? tape_words.size() : line_end - at, origin);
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
    return one_program_listing(std::string(entry.substr(0, 8)) + "  ", a, autostart, word_at(entry, 11), body,
                               "a disk file named", true);
}

// The listing of a snapshot's program, and the status: 13 where it holds
// none, or not all of it, or is of another machine.
ProgramsFound find_snapshot_program(std::string_view input, snapshot_model::Kind kind)
{
    snapshot_model::Memory const memory = snapshot_model::memory_of(input, kind);
    snapshot_model::Program const program = snapshot_model::program_of(memory);
    if (!program.found)
        return {"", exit_format_error};
    std::string const listing = one_program_listing("snapshot  ", program.e_line - program.prog, 32768,
                                                    program.vars - program.prog, program.held, "a memory snapshot",
                                                    false);
    bool const whole = static_cast<long>(program.held.size()) == program.e_line - program.prog;
    return {listing, whole ? 0 : exit_format_error};
}

// The listings of the BASIC files of the disk image `image`, in catalogue
// order, and the status: 13 where the image ends inside its catalogue or
// a BASIC file's program, or holds none.
ProgramsFound find_disk_programs(std::string_view image, Image kind)
{
    bool const trd = kind == Image::trd;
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
        // Cut only where the image ends inside the file's first A bytes.
        cut = cut || sectors.size() < std::min(size, static_cast<std::size_t>(word_at(entry, 9)));
    }
    return {listings, !listed || cut ? exit_format_error : 0};
}

// The listing of the Hobeta file `file`'s BASIC file, and the status: 13
// where it is cut inside its first A bytes, or is of another type.
ProgramsFound find_hobeta_program(std::string_view file)
{
    if (file[8] != 'B')
        return {"", exit_format_error};
    std::size_t const size = hobeta_sectors_size(file);
    std::string_view const sectors = file.substr(hobeta_header_size, size);
    bool const cut = sectors.size() < std::min(size, static_cast<std::size_t>(word_at(file, 9)));
    return {basic_file_listing(file, sectors), cut ? exit_format_error : 0};
}

// The sectors of a cartridge image that hold a record: its length, at
// bytes 17 and 18, is 1 to 512. A record's flag is at byte 15, its number
// at 16, its file's name at 19 (10 bytes), its data at 30.
bool holds_record(std::string_view sector)
{
    long const length = word_at(sector, 17);
    return length >= 1 && length <= 512;
}

// The listings of the program files of the cartridge image `image`, in
// the order of their record 0's sector numbers, highest first, and the
// status: 13 where a file's records have a gap or do not hold its length,
// or where there is no program file.
ProgramsFound find_cartridge_programs(std::string_view image)
{
    std::vector<std::string_view> sectors;
    for (std::size_t at = 0; at + cartridge_sector <= image.size(); at += cartridge_sector) {
        if (holds_record(image.substr(at, cartridge_sector)))
            sectors.push_back(image.substr(at, cartridge_sector));
    }
    // Each file's first record 0 in image order, then by sector number.
    std::vector<std::string_view> firsts;
    for (std::string_view const sector : sectors) {
        bool const seen = std::any_of(firsts.begin(), firsts.end(),
                                      [&](std::string_view first) { return first.substr(19, 10) == sector.substr(19, 10); });
        if (sector[16] == '\0' && !seen)
            firsts.push_back(sector);
    }
    std::stable_sort(firsts.begin(), firsts.end(), [](std::string_view one, std::string_view other) {
        return static_cast<unsigned char>(one[1]) > static_cast<unsigned char>(other[1]);
    });
    std::string listings;
    bool listed = false;
    bool cut = false;
    for (std::string_view const first : firsts) {
        if (!(first[15] & 4))
            continue;
        std::map<int, std::string_view> records;
        for (std::string_view const sector : sectors) {
            if (sector.substr(19, 10) == first.substr(19, 10))
                records.emplace(static_cast<unsigned char>(sector[16]), sector);
        }
        std::string bytes;
        bool whole = false;
        for (int number = 0; !whole && records.count(number) != 0; ++number) {
            std::string_view const record = records[number];
            bytes += record.substr(30, static_cast<std::size_t>(word_at(record, 17)));
            whole = (record[15] & 2) != 0;
        }
        if (bytes.size() < 9 || bytes[0] != '\0')
            continue;
        long const length = word_at(bytes, 1);
        std::string_view const body = std::string_view(bytes).substr(9, static_cast<std::size_t>(length));
        listings += one_program_listing(first.substr(19, 10), length, word_at(bytes, 7), word_at(bytes, 5), body,
                                        "a cartridge file named", true);
        listed = true;
        cut = cut || !whole || body.size() < static_cast<std::size_t>(length);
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
    Image const image = !is_tzx && found.listings.empty() ? image_kind(tape) : Image::none;
    switch (image) {
    case Image::none:
        break;
    case Image::scl:
    case Image::trd:
        found = find_disk_programs(tape, image);
        break;
    case Image::dsk: {
        dsk_model::Found const files = dsk_model::programs_of(tape);
        found = {files.listings, files.listed && !files.cut ? 0 : exit_format_error};
        break;
    }
    case Image::hobeta:
        found = find_hobeta_program(tape);
        break;
    case Image::mdr:
        found = find_cartridge_programs(tape);
        break;
    case Image::z80_paged:
        found = find_snapshot_program(tape, snapshot_model::Kind::z80_paged);
        break;
    case Image::sna:
        found = find_snapshot_program(tape, snapshot_model::Kind::sna);
        break;
    case Image::z80_v1:
        found = find_snapshot_program(tape, snapshot_model::Kind::z80_v1);
        break;
    }
    bool const snapshot = image == Image::z80_paged || image == Image::sna || image == Image::z80_v1;

    check(run.status == 0 || run.status == exit_blocks_left_out || run.status == exit_format_error,
          "the status is 0, 6 or 13");
    check(run.listing == found.listings,
          image == Image::none ? "the output is each program found listed as it is stored, in tape order"
          : !snapshot          ? "the output is the listing of each BASIC file of the image, in its order"
                               : "the output is the listing of the snapshot's program, from PROG to E_LINE");
    check(run.status == found.status,
          image == Image::none ? "the status is 13 for a cut input or no program, else 6 for one left out, else 0"
          : !snapshot ? "the status is 13 for an image cut inside its catalogue or a program, or with none, else 0"
                      : "the status is 13 for a snapshot with no program or not all of it, or of another machine, else 0");
    check(run.bytes_read == static_cast<long>(tape.size()), "the input is read to its end");
    return 0;
}
