// What the fuzz targets' checks know of tape images, written here apart
// from the conversions they check: the TZX signature, and the walk over a
// TAP image's blocks.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// "ZXTape!" and the end-of-text byte, which start every TZX image.
constexpr std::string_view tzx_file_signature = "ZXTape!\x1A";

// A block of a TAP image: two length bytes, low byte first, then that
// many bytes.
struct TapBlock {
    std::size_t start;     // where its length bytes are in the image
    long length;           // what its length bytes say; -1 where the image ends inside them
    std::string_view data; // as much of it as the image holds
};

inline bool is_cut(TapBlock const& block)
{
    return static_cast<long>(block.data.size()) != block.length;
}

// The blocks of `tap`, in order, to its end: only the last can be cut.
inline std::vector<TapBlock> tap_blocks(std::string_view tap)
{
    std::vector<TapBlock> blocks;
    for (std::size_t at = 0; at < tap.size();) {
        if (tap.size() - at < 2) {
            blocks.push_back({at, -1, {}});
            break;
        }
        long const length = static_cast<unsigned char>(tap[at]) | static_cast<unsigned char>(tap[at + 1]) << 8;
        std::string_view const data = tap.substr(at + 2, static_cast<std::size_t>(length));
        blocks.push_back({at, length, data});
        at += 2 + data.size();
    }
    return blocks;
}
