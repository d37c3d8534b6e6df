#include "tapelist/input_kind.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "hobeta/hobeta_file.hpp"
#include "tapelist/tap_block.hpp"
#include "trdos/disk_image.hpp"
#include "tzx/tzx_to_tap.hpp"

namespace {

// An image of a kind that is held whole, and whether it can start as a
// TAP image's program header block does, 13 00: only one that a
// signature tells can.
struct HeldKind {
    ImageKind const* kind;
    bool after_tap_header;
};

// The kinds of held image, in the order they are told, from the most
// certain to the least: those with a signature first.
constexpr std::array<HeldKind, 3> held_kinds = {{
    {&scl_image, true},
    {&trd_image, false},
    {&hobeta_image, false},
}};

// An input that starts with a TAP header block's length, 19, is a tape.
constexpr std::string_view tap_header_length("\x13\x00", 2);

// Whether the bytes `tape` hold a program as a TAP image: a program header
// block that a data block follows. Such an input lists as a tape, whatever
// else it holds.
bool holds_tap_program(HeldBytes tape)
{
    bool header_before = false;
    for (unsigned char const* block = tape.next; tape.end - block >= length_size;) {
        unsigned char const* const data = block + length_size;
        long long const length = block[0] | block[1] << 8;
        long long const got = std::min<long long>(length, tape.end - data);
        if (header_before && is_data_block(got, data))
            return true;
        header_before = is_program_header(length, got, data);
        block = data + got;
    }
    return false;
}

// The files that tapes are most often downloaded in, by the bytes they
// start with, which start no tape image: a ZIP archive (an empty one starts
// with its end record) and a gzip file (its ID, then deflate, the one
// method the format has).
struct PackedFile {
    std::string_view start;
    std::string_view message;
};

constexpr char zip_message[] =
    "The input is a ZIP archive, not a tape: list the tapes inside it with the page, or unzip it first\n";
// The most of them read to tell: no more of a packed file is read.
constexpr long packed_start_size = 4;
constexpr std::array<PackedFile, 3> packed_files = {{
    {"PK\x03\x04", zip_message},
    {"PK\x05\x06", zip_message},
    {"\x1F\x8B\x08", "The input is gzip-compressed, not a tape: gunzip it first\n"},
}};

// Names a packed file for what it is, rather than listing its bytes as
// blocks of a broken tape; returns whether the input is one.
bool refuse_packed_file(HeldBytes first)
{
    for (PackedFile const& packed : packed_files) {
        if (starts_with(first, packed.start)) {
            stream_puts(packed.message, stderr);
            return true;
        }
    }
    return false;
}

// The image of the first bytes, at most the buffer's first MiB: the byte
// after it only tells that the input goes on.
HeldBytes image_part(HeldBytes first)
{
    return {first.next, first.next + std::min<long long>(first.end - first.next, largest_held_image)};
}

} // namespace

ToldInput tell_input(std::FILE* in)
{
    HeldBytes first = read_first_bytes(in, no_bytes_read(), packed_start_size);
    if (refuse_packed_file(first))
        return {InputKind::packed, nullptr, first};
    first = read_first_bytes(in, first, static_cast<long>(tzx_signature.size()));
    if (starts_with(first, tzx_signature))
        return {InputKind::tzx, nullptr, first};
    for (HeldKind const& held : held_kinds) {
        if (!held.after_tap_header && starts_with(first, tap_header_length))
            continue;
        first = read_first_bytes(in, first, held.kind->bytes_to_tell);
        if (!held.kind->looks_like(first))
            continue;
        first = read_first_bytes(in, first, whole_image);
        return {holds_tap_program(image_part(first)) ? InputKind::tap : InputKind::held_image, held.kind, first};
    }
    return {InputKind::tap, nullptr, first};
}
