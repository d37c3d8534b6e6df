#include "tapelist/every_program.hpp"

#include <array>
#include <cstring>

#include "convert/program_listing.hpp"
#include "convert/tape_header.hpp"
#include "filter/byte_input.hpp"
#include "tzx/tzx_to_tap.hpp"

namespace {

// A TAP block starts with its length, two bytes, low byte first.
constexpr int length_size = 2;
// A program header: 19 bytes, whose flag and type bytes are both 0.
constexpr int header_block_length = 19;
constexpr int header_flag = 0x00;
constexpr int program_type = 0x00;
constexpr int data_flag = 0xFF;
constexpr int held_header_size = length_size + header_block_length;

// The program header that waits for its data block, with its length, then
// the length and bytes of the block read last: the one run of bytes that a
// program lists from, and all of the tape that a run holds. It is static,
// not on the stack, since the stack of the browser build is 64 KiB.
std::array<unsigned char, held_header_size + length_size + largest_tap_block> held;
unsigned char* const held_header = held.data();
unsigned char* const held_block = held.data() + held_header_size;

// How far the walk over the tape's blocks has come.
struct ProgramSearch {
    std::FILE* in;
    std::FILE* out;
    long block = 0;                // the TAP blocks read so far
    bool header_waiting = false;   // the block before holds a program header
    bool listing_unended = false;  // the last listing ends inside a line
    bool program_left_out = false;
    bool cut = false;              // the input ends inside a TAP block
    long programs_listed = 0;
};

// A TAP image to read, whose first few bytes were read already to tell it
// from a TZX image.
struct TapInput {
    std::FILE* file;
    std::array<unsigned char, tzx_signature.size()> start;
    std::size_t start_next;
    std::size_t start_end;
};

int read_tap_byte(TapInput& in)
{
    return in.start_next < in.start_end ? in.start[in.start_next++] : read_byte(in.file);
}

// Reads up to `count` bytes into `to`; returns how many the input held. A
// stream that has failed is not read again.
long long read_bytes(std::FILE* in, unsigned char* to, long long count)
{
    if (count == 0 || stream_ferror(in))
        return 0;
    return static_cast<long long>(std::fread(to, 1, static_cast<std::size_t>(count), in));
}

long long read_tap_bytes(TapInput& in, unsigned char* to, long long count)
{
    long long got = 0;
    for (; got < count && in.start_next < in.start_end; ++got)
        to[got] = in.start[in.start_next++];
    return got + read_bytes(in.file, to + got, count - got);
}

void list_held_program(ProgramSearch& search, long long data_bytes)
{
    if (search.listing_unended)
        stream_putc('\n', search.out);
    HeldBytes program{held.data(), held_block + length_size + data_bytes};
    search.listing_unended = list_program(&program, search.out);
    ++search.programs_listed;
}

void leave_out_held_program(ProgramSearch& search)
{
    // After a failed read, what follows the header is not known: the end
    // of the run reports the failure instead.
    if (stream_ferror(search.in))
        return;
    HeldBytes name_bytes{held_header + tape_name_offset, held_block};
    TapeName const name = read_tape_name(&name_bytes);
    std::fprintf(stderr, "Program \"%s\" left out: no data block follows its header\n", name.data());
    search.program_left_out = true;
}

// Takes the TAP block of `length` bytes whose first `got` bytes have been
// read to held_block's data: lists the program whose header waits for it
// if it is a data block, leaves that program out otherwise, and keeps the
// block if it is a program header itself. Any other block is passed over.
void take_block(ProgramSearch& search, long long length, long long got)
{
    ++search.block;
    unsigned char const* const data = held_block + length_size;
    if (search.header_waiting) {
        search.header_waiting = false;
        if (got > 0 && data[0] == data_flag)
            list_held_program(search, got);
        else
            leave_out_held_program(search);
    }
    if (length == header_block_length && got == length && data[0] == header_flag && data[1] == program_type) {
        std::memcpy(held_header, held_block, held_header_size);
        search.header_waiting = true;
    }
}

// Reads one TAP block into held_block, its length first, and takes it;
// returns false at the end of the image or at a cut block, which it
// reports.
bool next_tap_block(ProgramSearch& search, TapInput& in)
{
    int const low = read_tap_byte(in);
    if (low == EOF)
        return false;
    int const high = read_tap_byte(in);
    long long const length = high == EOF ? -1 : low + 256LL * high;
    held_block[0] = static_cast<unsigned char>(low);
    held_block[1] = static_cast<unsigned char>(high);
    long long const got = length < 0 ? 0 : read_tap_bytes(in, held_block + length_size, length);
    search.cut = got != length;
    // A failed read is no end of input: the end of the run reports it.
    if (search.cut && !stream_ferror(in.file))
        std::fprintf(stderr, "Input ends inside block %ld\n", search.block + 1);
    take_block(search, length, got);
    return !search.cut;
}

// Takes each data block of the TZX image as tzx2tap writes it, reporting
// what tzx2tap reports; returns the status that tzx2tap ends with.
int search_tzx(ProgramSearch& search, std::FILE* in)
{
    TzxBlocks tzx;
    if (!read_tzx_version(in, tzx))
        return tzx.status;
    for (long long length; (length = next_data_block(in, tzx)) >= 0;) {
        held_block[0] = static_cast<unsigned char>(length & 0xFF);
        held_block[1] = static_cast<unsigned char>(length >> 8);
        long long const got = read_bytes(in, held_block + length_size, length);
        if (got < length)
            end_inside_block(in, tzx);
        take_block(search, length, got);
        if (got < length)
            break;
    }
    return tzx.status;
}

// Reads as much of the TZX signature as the input matches, keeping what it
// read; true if it holds the whole signature.
bool starts_as_tzx(TapInput& in)
{
    for (int const expected : tzx_signature) {
        int const byte = read_byte(in.file);
        if (byte == EOF)
            return false;
        in.start[in.start_end++] = static_cast<unsigned char>(byte);
        if (byte != expected)
            return false;
    }
    return true;
}

} // namespace

int list_every_program(std::FILE* in, std::FILE* out)
{
    ProgramSearch search{in, out};
    TapInput tap{in, {}, 0, 0};
    int tzx_status = 0;
    if (starts_as_tzx(tap)) {
        tzx_status = search_tzx(search, in);
    } else {
        while (next_tap_block(search, tap)) {
        }
    }
    // A header at the end of the tape has no data block either.
    if (search.header_waiting)
        leave_out_held_program(search);

    if (search.programs_listed == 0) {
        // After a failed read the rest of the tape is unknown; the end of
        // the run reports the failure instead.
        if (!stream_ferror(in))
            std::fputs("No BASIC program on this tape\n", stderr);
        return exit_format_error;
    }
    if (search.cut || tzx_status == exit_format_error)
        return exit_format_error;
    if (search.program_left_out || tzx_status == exit_blocks_left_out)
        return exit_blocks_left_out;
    return 0;
}
