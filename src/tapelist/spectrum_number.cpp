// PLACEHOLDER until the numbers branch lands.
#include "tapelist/spectrum_number.hpp"

#include <cstdio>

std::string_view format_spectrum_number(unsigned char const* form, NumberText& text)
{
    long value = form[2] | form[3] << 8;
    // Negatives are stored in two's complement: FF FF reads as 65535, then becomes -1.
    if (form[1] == 0xFF)
        value -= 65536;
    int const length = std::snprintf(text.data(), text.size(), "%ld", value);
    // The view points into `text`, which must outlive it.
    return {text.data(), static_cast<std::size_t>(length)};
}
