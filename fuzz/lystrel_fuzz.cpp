// libFuzzer target: the whole conversion of arbitrary tapes, on memory
// streams, with checks of what every run must satisfy.
//
// The input is taken as a tape image whose four leading header bytes and
// data block flag are made valid (a shorter input is padded first), so that
// every input reaches the program loop: a wrong one of these bytes ends the
// process on purpose, and those paths have tests of their own.

#include <cstdint>
#include <string>

#include "convert/tape_header.hpp"
#include "memory_streams.hpp"
#include "property_check.hpp"

namespace {

constexpr std::size_t header_block_size = 21;
constexpr std::size_t data_flag_offset = header_block_size + 2;
// The most bytes read after the checksum: an item that starts at the body's
// last byte (a number form of six bytes) is read whole, then one byte ends
// the loop.
constexpr long most_read_past_checksum = 5;

std::string valid_framing(std::uint8_t const* data, std::size_t size)
{
    std::string tape(reinterpret_cast<char const*>(data), size);
    if (tape.size() <= data_flag_offset)
        tape.resize(data_flag_offset + 1, '\0');
    tape.replace(0, 4, "\x13\x00\x00\x00", 4);
    tape[data_flag_offset] = '\xFF';
    return tape;
}

// A number field: five columns, blanks on the left, an optional minus,
// then digits, with a value from -1 to 65535.
bool is_number_field(std::string const& line)
{
    if (line.size() < 5)
        return false;
    std::size_t at = line.find_first_not_of(' ');
    if (at >= 5)
        return false;
    bool const negative = line[at] == '-';
    at += negative;
    if (at >= 5)
        return false;
    long value = 0;
    for (; at < 5; ++at) {
        if (line[at] < '0' || line[at] > '9')
            return false;
        value = value * 10 + (line[at] - '0');
    }
    return negative ? value == 1 : value <= 65535;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const tape = valid_framing(data, size);
    Conversion const whole = convert_in_memory(tape);
    Conversion const header = convert_in_memory(tape, read_tape_header);

    check(whole.listing.compare(0, header.listing.size(), header.listing) == 0,
          "the listing starts with the preamble");
    std::size_t line_start = header.listing.size();
    while (line_start < whole.listing.size()) {
        std::size_t line_end = whole.listing.find('\n', line_start);
        if (line_end == std::string::npos)
            line_end = whole.listing.size();
        check(is_number_field(whole.listing.substr(line_start, line_end - line_start)),
              "every program line starts with a five-column number field");
        line_start = line_end + 1;
    }

    long const body_length = static_cast<unsigned char>(tape[header_block_size]) +
                             256L * static_cast<unsigned char>(tape[header_block_size + 1]) - 2;
    long const checksum_end = static_cast<long>(data_flag_offset + 1) + (body_length > 0 ? body_length : 0) + 1;
    check(whole.bytes_read <= checksum_end + most_read_past_checksum,
          "at most five bytes are read past the data block's checksum");
    return 0;
}
