// The text of numbers in the Spectrum's five-byte form. Every float-form
// text was worked out with exact fractions: the decimal of fewest digits
// that rounds back, to nearest with ties to even, to the same exponent and
// mantissa.

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "case_name.hpp"
#include "stored/spectrum_number.hpp"

namespace {

struct NumberCase {
    char const* what;
    std::array<unsigned char, 5> form;
    std::string_view text;
};

class SpectrumNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(SpectrumNumber, IsWrittenAsItsShortestDecimal)
{
    auto const& c = GetParam();
    NumberText text;
    EXPECT_EQ(format_spectrum_number(c.form.data(), text), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    SmallIntegers, SpectrumNumber,
    testing::Values(NumberCase{"zero", {0x00, 0x00, 0x00, 0x00, 0x00}, "0"},
                    NumberCase{"value bytes low first", {0x00, 0x00, 0x39, 0x30, 0x00}, "12345"},
                    NumberCase{"the largest", {0x00, 0x00, 0xFF, 0xFF, 0x00}, "65535"},
                    NumberCase{"sign FF with FF FF is minus one", {0x00, 0xFF, 0xFF, 0xFF, 0x00}, "-1"},
                    NumberCase{"sign FF with 00 80", {0x00, 0xFF, 0x00, 0x80, 0x00}, "-32768"},
                    NumberCase{"sign FF with FF 00", {0x00, 0xFF, 0xFF, 0x00, 0x00}, "-65281"},
                    NumberCase{"sign FF with 00 00", {0x00, 0xFF, 0x00, 0x00, 0x00}, "-65536"}),
    CaseName{});

// A form whose first byte is 0 but whose sign byte is neither 0x00 nor
// 0xFF, or whose fifth byte is not 0, is no number the Spectrum makes.
INSTANTIATE_TEST_SUITE_P(
    NoNumbers, SpectrumNumber,
    testing::Values(NumberCase{"a sign byte of neither 00 nor FF", {0x00, 0x11, 0x1E, 0xFF, 0x21}, "[00 11 1e ff 21]"},
                    NumberCase{"a sign byte of 01", {0x00, 0x01, 0x05, 0x00, 0x00}, "[00 01 05 00 00]"},
                    NumberCase{"a sign byte of FE", {0x00, 0xFE, 0x05, 0x00, 0x00}, "[00 fe 05 00 00]"},
                    NumberCase{"a positive one whose fifth byte is not 0", {0x00, 0x00, 0x05, 0x00, 0xFF}, "[00 00 05 00 ff]"},
                    NumberCase{"a negative one whose fifth byte is not 0", {0x00, 0xFF, 0xFF, 0xFF, 0x01}, "[00 ff ff ff 01]"}),
    CaseName{});

INSTANTIATE_TEST_SUITE_P(
    PlainDecimals, SpectrumNumber,
    testing::Values(
        NumberCase{"one half has no zero before the point", {0x80, 0x00, 0x00, 0x00, 0x00}, ".5"},
        NumberCase{"a negative fraction", {0x7F, 0x80, 0x00, 0x00, 0x00}, "-.25"},
        NumberCase{"one has no point", {0x81, 0x00, 0x00, 0x00, 0x00}, "1"},
        NumberCase{"ten", {0x84, 0x20, 0x00, 0x00, 0x00}, "10"},
        NumberCase{"one and a half", {0x81, 0x40, 0x00, 0x00, 0x00}, "1.5"},
        NumberCase{"a million ends in its zeros", {0x94, 0x74, 0x24, 0x00, 0x00}, "1000000"},
        NumberCase{"one tenth, not exactly held", {0x7D, 0x4C, 0xCC, 0xCC, 0xCD}, ".1"},
        NumberCase{"nine digits", {0x9B, 0x6B, 0x79, 0xA2, 0xA0}, "123456789"},
        NumberCase{"the largest below 1E+10 needs ten digits", {0xA2, 0x15, 0x02, 0xF8, 0xFF}, "9999999996"},
        NumberCase{"a millionth, the smallest written plain", {0x6D, 0x06, 0x37, 0xBD, 0x06}, ".000001"},
        NumberCase{"a text as long as any", {0x6D, 0xFF, 0xFF, 0xFF, 0xFF}, "-.0000019073486324"}),
    CaseName{});

INSTANTIATE_TEST_SUITE_P(
    PowersOfTen, SpectrumNumber,
    testing::Values(
        NumberCase{"1E+10 is written with its power", {0xA2, 0x15, 0x02, 0xF9, 0x00}, "1E+10"},
        NumberCase{"the largest below a millionth", {0x6D, 0x06, 0x37, 0xBD, 0x05}, "9.999999997E-7"},
        NumberCase{"a negative number with a negative power", {0x6B, 0x86, 0x37, 0xBD, 0x06}, "-2.5E-7"},
        NumberCase{"two to the minus 100", {0x1D, 0x00, 0x00, 0x00, 0x00}, "7.888609052E-31"},
        NumberCase{"the largest magnitude needs eleven digits", {0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, "1.7014118342E+38"},
        NumberCase{"the largest negative", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "-1.7014118342E+38"},
        NumberCase{"the smallest magnitude", {0x01, 0x00, 0x00, 0x00, 0x00}, "2.938735877E-39"},
        NumberCase{"a number just below a power of ten carries to it", {0x02, 0x59, 0xC7, 0xDC, 0xED}, "1E-38"}),
    CaseName{});

// Where the interval of numbers that convert back ends.
INSTANTIATE_TEST_SUITE_P(
    RoundingInterval, SpectrumNumber,
    testing::Values(
        // 2^33: 8589934590 lies within half a place below, but that is the
        // number below's half place, a quarter of this one's.
        NumberCase{"the interval below a mantissa of 2^31 is half as wide", {0xA2, 0x00, 0x00, 0x00, 0x00},
                   "8589934592"},
        // 1E+14 lies half-way between mantissas 3051757812 and 3051757813
        // times 2^15: it converts to the even one only.
        NumberCase{"a boundary converts back to an even mantissa", {0xAF, 0x35, 0xE6, 0x20, 0xF4}, "1E+14"},
        NumberCase{"a boundary does not convert back to an odd mantissa", {0xAF, 0x35, 0xE6, 0x20, 0xF5},
                   "1.0000000002E+14"},
        // 1073741823.75 and -268435456.25: both decimals of eleven and ten
        // digits on either side convert back, and are as near as each other.
        NumberCase{"of two as near, the even last digit above", {0x9E, 0x7F, 0xFF, 0xFF, 0xFF}, "1073741823.8"},
        NumberCase{"of two as near, the even last digit below", {0x9D, 0x80, 0x00, 0x00, 0x02}, "-268435456.2"}),
    CaseName{});

} // namespace
