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

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    if (std::string_view(tape).substr(0, tzx_file_signature.size()) == tzx_file_signature) {
        Conversion const tzx = convert_in_memory(tape, convert_tzx);
        tap = tzx.listing;
        tzx_status = tzx.status;
    }
    ProgramsFound const found = find_programs(tap, tzx_status);

    check(run.status == 0 || run.status == exit_blocks_left_out || run.status == exit_format_error,
          "the status is 0, 6 or 13");
    check(run.listing == found.listings, "the output is each program found listed as it is stored, in tape order");
    check(run.status == found.status,
          "the status is 13 for a cut input or no program, else 6 for one left out, else 0");
    check(run.bytes_read == static_cast<long>(tape.size()), "the input is read to its end");
    return 0;
}
