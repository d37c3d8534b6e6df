#include "filter/message_text.hpp"

#include <cstdio>

#include "filter/stream_calls.hpp"

namespace {

// Writes the digits of `magnitude` in `base` at the end of `text`, at
// least `least` of them, and before them `sign` if it is not 0; returns
// them.
std::string_view digits_text(unsigned long long magnitude, unsigned base, int least, char sign, NumberText& text)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    auto first = text.end();
    int count = 0;
    do {
        *--first = digits[magnitude % base];
        magnitude /= base;
        ++count;
    } while (magnitude != 0 || count < least);
    if (sign)
        *--first = sign;
    return {&*first, static_cast<std::size_t>(text.end() - first)};
}

} // namespace

std::string_view decimal_text(long long value, NumberText& text)
{
    unsigned long long const magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    return digits_text(magnitude, 10, 1, value < 0 ? '-' : '\0', text);
}

std::string_view hex_text(unsigned value, NumberText& text)
{
    return digits_text(value, 16, 2, '\0', text);
}

void write_message(std::initializer_list<std::string_view> pieces)
{
    for (std::string_view const piece : pieces)
        stream_puts(piece, stderr);
}
