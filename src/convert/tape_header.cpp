#include "convert/tape_header.hpp"

namespace {

// The block length 19 (low byte first), the header flag and the type of a
// BASIC program.
constexpr std::array<int, tape_name_offset> header_leading_bytes = {0x13, 0x00, 0x00, 0x00};
constexpr int name_length = 10;
// Data length, parameters 1 and 2, and the checksum: read and ignored.
constexpr int header_bytes_after_name = 7;

} // namespace

template <class Input>
TapeName read_tape_name(Input* in)
{
    // Each name byte keeps the low eight bits of what was read, so a name
    // cut short by end of input holds 0xFF bytes.
    TapeName name{};
    for (int i = 0; i < name_length; ++i)
        name[i] = static_cast<char>(read_byte(in));

    // Drop the blanks that pad the name, but keep its first character even
    // when it is one: an all-blank name is shown as a single blank.
    for (int i = name_length - 1; i >= 1 && name[i] == ' '; --i)
        name[i] = '\0';
    return name;
}

template <class Input>
TapeName read_header_block(Input* in)
{
    for (int const expected : header_leading_bytes)
        expect_byte(expected, in);
    TapeName const name = read_tape_name(in);
    skip_bytes(in, header_bytes_after_name);
    return name;
}

std::array<std::string_view, 3> const preamble_heading = {
    "; lystrel - Sinclair ZX Spectrum Basic source code generator",
    "; lystrel " LYSTREL_VERSION " - turns the BASIC program of a TAP tape image into a text listing",
    ";",
};

// Written only once the whole header block has been read, so that a
// header error leaves the output empty.
void write_preamble(TapeName const& name, std::FILE* out)
{
    for (std::string_view const line : preamble_heading) {
        std::fwrite(line.data(), 1, line.size(), out);
        stream_putc('\n', out);
    }
    stream_puts("; generated from a tape file named: \"", out);
    stream_puts(name_text(name), out);
    stream_puts("\"\n;\n", out);
}

void read_tape_header(std::FILE* in, std::FILE* out)
{
    TapeName const name = read_header_block(in);
    if (!read_failed(in))
        write_preamble(name, out);
}

template TapeName read_tape_name(HeldBytes*);
template TapeName read_header_block(std::FILE*);
