#include "filter/packed_file.hpp"

#include <array>
#include <string_view>

#include "filter/stream_calls.hpp"

namespace {

// A packed file by the bytes it starts with: a ZIP archive (an empty one
// starts with its end record) and a gzip file (its ID, then deflate, the
// one method the format has).
struct PackedFile {
    std::string_view start;
    std::string_view message;
};

constexpr char zip_message[] =
    "The input is a ZIP archive, not a tape: list the tapes inside it with the page, or unzip it first\n";
constexpr std::array<PackedFile, 3> packed_files = {{
    {"PK\x03\x04", zip_message},
    {"PK\x05\x06", zip_message},
    {"\x1F\x8B\x08", "The input is gzip-compressed, not a tape: gunzip it first\n"},
}};

} // namespace

bool refuse_packed_file(HeldBytes start)
{
    for (PackedFile const& packed : packed_files) {
        if (starts_with(start, packed.start)) {
            stream_puts(packed.message, stderr);
            return true;
        }
    }
    return false;
}
