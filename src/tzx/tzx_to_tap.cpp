#include "tzx/tzx_to_tap.hpp"

#include <array>
#include <string_view>

#include "filter/byte_input.hpp"
#include "filter/message_text.hpp"
#include "filter/packed_file.hpp"

namespace {

// The two version bytes after the signature are read but not judged, since
// archived tapes carry versions that never existed.
constexpr int version_length = 2;

enum class Content {
    tape_data,    // bytes as the ROM loads them: kept as a TAP block
    no_tape_data, // timing, structure or text: passed over
    no_tap_form,  // sound or data TAP cannot carry: left out
};

// How a block's body is laid out after its ID: `fixed` bytes, then a
// little-endian length field of `length_size` bytes (0 for none) counting
// items of `unit` bytes that end the body. For a data block the length
// counts its data bytes.
struct BlockShape {
    Content content;
    int fixed;
    int length_size;
    int unit;
    std::string_view name; // for a block that is left out
};

constexpr BlockShape passed_over(int fixed, int length_size = 0, int unit = 1)
{
    return {Content::no_tape_data, fixed, length_size, unit, {}};
}

constexpr BlockShape left_out(int fixed, int length_size, std::string_view name)
{
    return {Content::no_tap_form, fixed, length_size, 1, name};
}

constexpr BlockShape shape_of(int id)
{
    switch (id) {
    case 0x10: return {Content::tape_data, 2, 2, 1, "standard speed data"};
    case 0x11: return {Content::tape_data, 15, 3, 1, "turbo speed data"};
    case 0x12: return passed_over(4);
    case 0x13: return passed_over(0, 1, 2);
    case 0x14: return {Content::tape_data, 7, 3, 1, "pure data"};
    case 0x15: return left_out(5, 3, "a direct recording");
    case 0x16: return left_out(0, 4, "C64 ROM data");
    case 0x17: return left_out(0, 4, "C64 turbo data");
    case 0x18: return left_out(0, 4, "a CSW recording");
    case 0x19: return left_out(0, 4, "generalized data");
    case 0x20: return passed_over(2);
    case 0x21: return passed_over(0, 1);
    case 0x22: return passed_over(0);
    case 0x23: return passed_over(2);
    case 0x24: return passed_over(2);
    case 0x25: return passed_over(0);
    case 0x26: return passed_over(0, 2, 2);
    case 0x27: return passed_over(0);
    case 0x28: return passed_over(0, 2);
    case 0x2A: return passed_over(0, 4);
    case 0x2B: return passed_over(0, 4);
    case 0x30: return passed_over(0, 1);
    case 0x31: return passed_over(1, 1);
    case 0x32: return passed_over(0, 2);
    case 0x33: return passed_over(0, 1, 3);
    case 0x34: return passed_over(8);
    case 0x35: return passed_over(16, 4);
    case 0x40: return left_out(1, 3, "a snapshot");
    case 0x5A: return passed_over(9);
    // The format's rule for the IDs it may add: a four-byte length first.
    default: return left_out(0, 4, {});
    }
}

// Reads a little-endian number of `size` bytes; -1 if the input ends first.
long long read_number(std::FILE* in, int size)
{
    long long number = 0;
    for (int shift = 0; shift < 8 * size; shift += 8) {
        int const byte = read_byte(in);
        if (byte == EOF)
            return -1;
        number |= static_cast<long long>(byte) << shift;
    }
    return number;
}

// Reads and discards `count` bytes; false if the input ends first. A read
// that fails yields EOF like the end, and reading stops there.
bool pass_over(std::FILE* in, long long count)
{
    for (; count > 0; --count) {
        if (stream_getc(in) == EOF)
            return false;
    }
    return true;
}

// Copies `count` bytes from `in` to `out`; false if the input ends first.
bool copy_bytes(std::FILE* in, std::FILE* out, long long count)
{
    for (; count > 0; --count) {
        int const byte = stream_getc(in);
        if (byte == EOF)
            return false;
        stream_putc(byte, out);
    }
    return true;
}

void report_left_out(long block, int id, BlockShape const& shape, long long length)
{
    NumberText block_text;
    NumberText id_text;
    NumberText length_text;
    std::string_view const block_number = decimal_text(block, block_text);
    std::string_view const id_number = hex_text(static_cast<unsigned>(id), id_text);
    if (shape.name.empty())
        write_message({"Block ", block_number, " left out: ID ", id_number, " is not a block of TZX 1.20\n"});
    else if (shape.content == Content::tape_data)
        write_message({"Block ", block_number, " left out: ID ", id_number, ", ", shape.name, " of ",
                       decimal_text(length, length_text), " bytes, is longer than a TAP block can be\n"});
    else
        write_message({"Block ", block_number, " left out: ID ", id_number, ", ", shape.name, ", has no TAP form\n"});
}

// Writes the TAP block of a data block of `length` bytes: its two length
// bytes, then the data as stored, as far as the input holds it.
bool write_tap_block(std::FILE* in, std::FILE* out, long long length)
{
    stream_putc(static_cast<int>(length & 0xFF), out);
    stream_putc(static_cast<int>(length >> 8), out);
    return copy_bytes(in, out, length);
}

// Tests the TZX signature: its first bytes, already read into `start`,
// then the rest from `in`.
void expect_signature(std::FILE* in, HeldBytes start)
{
    for (char const signature_byte : tzx_signature) {
        int const expected = static_cast<unsigned char>(signature_byte);
        if (start.next < start.end)
            expect_byte(expected, &start);
        else
            expect_byte(expected, in);
    }
}

} // namespace

bool read_tzx_version(std::FILE* in, TzxBlocks& tzx)
{
    if (read_number(in, version_length) >= 0)
        return true;
    if (!stream_ferror(in))
        stream_puts("Input ends inside the TZX header\n", stderr);
    tzx.status = exit_format_error;
    return false;
}

long long next_data_block(std::FILE* in, TzxBlocks& tzx)
{
    for (;;) {
        int const id = read_byte(in);
        if (id == EOF)
            return -1;
        ++tzx.block;
        tzx.id = id;
        BlockShape const shape = shape_of(id);
        long long const count = pass_over(in, shape.fixed) ? read_number(in, shape.length_size) : -1;
        if (count < 0)
            break;
        long long const length = count * shape.unit;
        if (shape.content == Content::tape_data && length <= largest_tap_block)
            return length;
        if (shape.content != Content::no_tape_data) {
            report_left_out(tzx.block, id, shape, length);
            tzx.status = exit_blocks_left_out;
        }
        if (!pass_over(in, length))
            break;
    }
    end_inside_block(in, tzx);
    return -1;
}

void end_inside_block(std::FILE* in, TzxBlocks& tzx)
{
    // A failed read is no end of input: the end of the run reports it.
    NumberText block_text;
    NumberText id_text;
    if (!stream_ferror(in))
        write_message({"Input ends inside block ", decimal_text(tzx.block, block_text), " (ID ",
                       hex_text(static_cast<unsigned>(tzx.id), id_text), ")\n"});
    tzx.status = exit_format_error;
}

int convert_tzx(std::FILE* in, std::FILE* out)
{
    std::array<unsigned char, packed_start_size> first{};
    HeldBytes const start{first.data(), first.data() + read_bytes(in, first.data(), packed_start_size)};
    if (refuse_packed_file(start))
        return exit_format_error;
    expect_signature(in, start);
    TzxBlocks tzx;
    if (!read_tzx_version(in, tzx))
        return tzx.status;
    for (long long length; (length = next_data_block(in, tzx)) >= 0;) {
        if (!write_tap_block(in, out, length)) {
            end_inside_block(in, tzx);
            break;
        }
    }
    return tzx.status;
}
