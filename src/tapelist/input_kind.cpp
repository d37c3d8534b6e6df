#include "tapelist/input_kind.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "filter/packed_file.hpp"
#include "hobeta/hobeta_file.hpp"
#include "microdrive/cartridge_image.hpp"
#include "plus3/dsk_image.hpp"
#include "snapshot/snapshot_image.hpp"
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
constexpr std::array<HeldKind, 8> held_kinds = {{
    {&scl_image, true},
    {&dsk_image, true},
    {&z80_v23_image, false},
    {&sna_image, false},
    {&mdr_image, false},
    {&trd_image, false},
    {&hobeta_image, false},
    {&z80_v1_image, false},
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
        long long const length = two_byte_value(block);
        long long const got = std::min<long long>(length, tape.end - data);
        if (header_before && is_data_block(got, data))
            return true;
        header_before = is_program_header(length, got, data);
        block = data + got;
    }
    return false;
}

// The image of the first bytes, at most the buffer's first MiB: the byte
// after it only tells that the input goes on.
HeldBytes image_part(HeldBytes first)
{
    return {first.next, first.next + std::min(held_size(first), largest_held_image)};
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
