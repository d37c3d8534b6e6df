// The text of a number stored in the ZX Spectrum's five-byte form, as a
// listing of a program's saved variables shows it.
#pragma once

#include <string_view>

#include "filter/message_text.hpp"


// Writes the number of the five bytes at `form` into `text`; returns the
// text written (not NUL-terminated).
//
// The small-integer form (first byte 0, sign byte 0 or 0xFF, fifth byte
// 0) is written as a whole number; any other form whose first byte is 0
// is no number, and is written as its five bytes, "[00 11 1e ff 21]". A
// floating-point form (first byte not 0) is the decimal of fewest digits
// that converts back to the same five bytes, rounding to nearest with ties
// to even, and of two such the nearer; it is written plainly where
// 1e-6 <= |d| < 1e10, as the Spectrum writes it (".5", "-.25",
// "123456789"), and otherwise as one digit, the rest after a point, and
// the power of ten ("1E+10", "-2.5E-7"). The arithmetic is exact, so
// every platform writes the same text.
std::string_view format_spectrum_number(unsigned char const* form, NumberText& text);
