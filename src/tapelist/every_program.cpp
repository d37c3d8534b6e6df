#include "tapelist/every_program.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "convert/tape_header.hpp"
#include "filter/message_text.hpp"
#include "tapelist/tap_block.hpp"

namespace {

constexpr int held_header_size = length_size + header_block_length;
// The fields of a program header after its name, counted from its flag.
constexpr int data_length_offset = 12;
constexpr int autostart_offset = 14;
constexpr int program_length_offset = 16;

// The program header that waits for its data block, with its length, then
// the length and bytes of the block read last: the one run of bytes that a
// program lists from, and all of the tape that a run holds. It is static,
// not on the stack, since the stack of the browser build is 64 KiB.
std::array<unsigned char, held_header_size + length_size + largest_tap_block> held;
unsigned char* const held_header = held.data();
unsigned char* const held_block = held.data() + held_header_size;
unsigned char* const held_data = held_block + length_size;

// A TAP image's bytes: first those read to tell it from a TZX image.
int read_tap_byte(TapeSearch& search)
{
    return search.start.next < search.start.end ? *search.start.next++ : read_byte(search.in);
}

long long read_tap_bytes(TapeSearch& search, unsigned char* to, long long count)
{
    // Copied one by one: where the build checks buffer sizes, a memcpy
    // would be its checking twin, one more symbol to bind at start-up.
    long long got = 0;
    for (; got < count && search.start.next < search.start.end; ++got)
        to[got] = *search.start.next++;
    return got + read_bytes(search.in, to + got, count - got);
}

// Reads the next block of a TAP image into held_block; false at its end.
// A block cut inside its length is taken as one of no bytes.
bool read_tap_block(TapeSearch& search)
{
    int const low = read_tap_byte(search);
    if (low == EOF)
        return false;
    int const high = read_tap_byte(search);
    search.length = high == EOF ? -1 : low + 256LL * high;
    held_block[0] = static_cast<unsigned char>(low);
    held_block[1] = static_cast<unsigned char>(high);
    search.got = high == EOF ? 0 : read_tap_bytes(search, held_data, search.length);
    if (search.got != search.length) {
        search.cut = true;
        // A failed read is no end of input: the end of the run reports it.
        // An input that ends inside its first block may be no tape at all.
        NumberText block_text;
        std::string_view const maybe_no_tape =
            search.block == 0 ? ": it is cut short, or it is not a file that tapelist reads\n" : "\n";
        if (!stream_ferror(search.in))
            write_message({"Input ends inside block ", decimal_text(search.block + 1, block_text), maybe_no_tape});
    }
    return true;
}

// Reads the next data block of a TZX image into held_block, as tzx2tap
// writes its TAP block; false at the image's end or at a cut before it.
bool read_tzx_block(TapeSearch& search)
{
    long long const length = next_data_block(search.in, search.tzx);
    if (length < 0) {
        search.cut = search.tzx.status == exit_format_error;
        return false;
    }
    search.length = length;
    held_block[0] = static_cast<unsigned char>(length & 0xFF);
    held_block[1] = static_cast<unsigned char>(length >> 8);
    search.got = read_bytes(search.in, held_data, length);
    if (search.got != length) {
        search.cut = true;
        end_inside_block(search.in, search.tzx);
    }
    return true;
}

void leave_out_held_program(TapeSearch& search)
{
    // After a failed read, what follows the header is not known: the end
    // of the run reports the failure instead.
    if (stream_ferror(search.in))
        return;
    HeldBytes name_bytes{held_header + tape_name_offset, held_block};
    TapeName const name = read_tape_name(&name_bytes);
    write_message({"Program \"", name_text(name), "\" left out: no data block follows its header\n"});
    search.program_left_out = true;
}

// A two-byte field of the held header block, low byte first, at `offset`
// from its flag.
long held_header_field(int offset)
{
    return two_byte_value(held_header + length_size + offset);
}

// The program of the held header and the data block read last: the body
// is the block's bytes between its flag and its checksum, or all of them
// after the flag where the input ends inside the block.
StoredProgram held_program(TapeSearch const& search)
{
    HeldBytes name_bytes{held_header + tape_name_offset, held_block};
    long const body_end = search.got == search.length ? std::max(search.length - 1, 1LL) : search.got;
    return {"a tape file named",
            true,
            stored_name(name_text(read_tape_name(&name_bytes))),
            held_header_field(data_length_offset),
            held_header_field(autostart_offset),
            held_header_field(program_length_offset),
            held_data + 1,
            held_data + body_end};
}

} // namespace

TapeSearch start_search(std::FILE* in, ToldInput const& input)
{
    TapeSearch search{in};
    search.start = input.first;
    search.is_tzx = input.kind == InputKind::tzx;
    if (search.is_tzx && !read_tzx_version(in, search.tzx))
        search.cut = true;
    return search;
}

bool read_next_block(TapeSearch& search)
{
    if (search.cut)
        return false;
    if (!(search.is_tzx ? read_tzx_block(search) : read_tap_block(search)))
        return false;
    ++search.block;
    return true;
}

bool take_block(TapeSearch& search, StoredProgram& program)
{
    bool listed = false;
    if (search.header_waiting) {
        search.header_waiting = false;
        listed = is_data_block(search.got, held_data);
        if (listed)
            program = held_program(search);
        else
            leave_out_held_program(search);
    }
    if (is_program_header(search.length, search.got, held_data)) {
        std::memcpy(held_header, held_block, held_header_size);
        search.header_waiting = true;
    }
    return listed;
}

int end_search(TapeSearch& search)
{
    // A header at the end of the tape has no data block either.
    if (search.header_waiting)
        leave_out_held_program(search);
    if (search.programs_listed == 0) {
        // After a failed read the rest of the tape is not known; the end
        // of the run reports the failure instead. A TAP image cut inside
        // its first block is said to be maybe no tape at all already.
        bool const cut_in_first_block = search.cut && !search.is_tzx && search.block == 1;
        if (!stream_ferror(search.in) && !cut_in_first_block)
            stream_puts("No BASIC program on this tape\n", stderr);
        return exit_format_error;
    }
    if (search.cut)
        return exit_format_error;
    if (search.program_left_out || search.tzx.status == exit_blocks_left_out)
        return exit_blocks_left_out;
    return 0;
}

template int list_every_program(std::FILE*, std::FILE*);
