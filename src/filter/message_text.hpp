// The one-line messages of the programs, written in pieces: text, and the
// numbers in it as decimal or hexadecimal text. The C library's fprintf
// would do the same, but it brings one more version of the C library, and
// its fortified twin, for every run to bind at start-up, where the
// programs' whole cost is not much more than their start.
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

// Room for the text of any number the programs write.
using NumberText = std::array<char, 24>;

// Writes `value` in decimal into `text`; returns the text written.
std::string_view decimal_text(long long value, NumberText& text);

// Writes `value` in uppercase hexadecimal, at least two digits, into
// `text`; returns the text written. An int's -1 passed as unsigned gives
// its 32-bit two's complement, FFFFFFFF.
std::string_view hex_text(unsigned value, NumberText& text);

// Writes the pieces one after the other to standard error.
void write_message(std::initializer_list<std::string_view> pieces);
