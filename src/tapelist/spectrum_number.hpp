// PLACEHOLDER until the numbers branch lands.
#pragma once

#include <array>
#include <string_view>

using NumberText = std::array<char, 24>;

std::string_view format_spectrum_number(unsigned char const* form, NumberText& text);
