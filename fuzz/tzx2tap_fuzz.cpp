// libFuzzer target: tzx2tap's whole conversion of arbitrary TZX images, on
// memory streams, with checks of what every run must satisfy.
//
// The input's first eight bytes are made the TZX signature (a shorter input
// is padded first), so that every input reaches the block loop: a wrong
// signature byte ends the process on purpose, and that path has tests of
// its own. The conversion's lines on standard error are not checked here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filter/byte_input.hpp"
#include "memory_streams.hpp"
#include "property_check.hpp"
#include "tape_images.hpp"
#include "tzx/tzx_to_tap.hpp"

namespace {

// The signature and the two version bytes, which no TAP block holds.
constexpr std::size_t file_header_size = tzx_file_signature.size() + 2;

std::string valid_signature(std::uint8_t const* data, std::size_t size)
{
    std::string tzx(reinterpret_cast<char const*>(data), size);
    if (tzx.size() < tzx_file_signature.size())
        tzx.resize(tzx_file_signature.size(), '\0');
    tzx.replace(0, tzx_file_signature.size(), tzx_file_signature);
    return tzx;
}

// Whether `tap` is a sequence of whole TAP blocks, exactly to its end;
// where `last_may_be_cut`, the last block may hold fewer bytes than its
// length says.
bool is_tap_blocks(std::string_view tap, bool last_may_be_cut)
{
    std::vector<TapBlock> const blocks = tap_blocks(tap);
    return blocks.empty() || !is_cut(blocks.back()) || (last_may_be_cut && blocks.back().length >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const tzx = valid_signature(data, size);
    Conversion const run = convert_in_memory(tzx, convert_tzx);

    check(run.status == 0 || run.status == exit_blocks_left_out || run.status == exit_format_error,
          "the status is 0, 6 or 13");
    check(is_tap_blocks(run.listing, run.status == exit_format_error),
          "the TAP is whole blocks, the last one cut only when the input ends inside it");
    check(run.listing.empty() || run.listing.size() + file_header_size <= tzx.size(),
          "the TAP is shorter than the input by the file header at least");
    check(run.bytes_read == static_cast<long>(tzx.size()), "the input is read to its end");
    return 0;
}
