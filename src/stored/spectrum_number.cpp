#include "stored/spectrum_number.hpp"

#include <cstdint>
#include <cstdlib>

#include "convert/program_listing.hpp"

namespace {

// --- Exact arithmetic on whole numbers of a few words.

// A whole number of 32-bit words, lowest first. Eight hold every value met
// below: the largest is ten times the denominator of the smallest number,
// under 2^166.
constexpr int big_words = 8;
using BigNumber = std::array<std::uint32_t, big_words>;

BigNumber big_number(std::uint64_t value)
{
    return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

void multiply(BigNumber& big, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& word : big) {
        std::uint64_t const product = std::uint64_t{word} * factor + carry;
        word = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
}

void multiply_by_power(BigNumber& big, std::uint32_t base, int exponent)
{
    for (int i = 0; i < exponent; ++i)
        multiply(big, base);
}

BigNumber sum(BigNumber total, BigNumber const& addend)
{
    std::uint64_t carry = 0;
    for (int i = 0; i < big_words; ++i) {
        std::uint64_t const word = std::uint64_t{total[i]} + addend[i] + carry;
        total[i] = static_cast<std::uint32_t>(word);
        carry = word >> 32;
    }
    return total;
}

// Takes `amount`, which is no larger, from `from`.
void subtract(BigNumber& from, BigNumber const& amount)
{
    std::uint64_t borrow = 0;
    for (int i = 0; i < big_words; ++i) {
        std::uint64_t const word = std::uint64_t{from[i]} - amount[i] - borrow;
        from[i] = static_cast<std::uint32_t>(word);
        borrow = word >> 63;
    }
}

// Less than zero, zero or more than zero as `a` is below, equal to or
// above `b`.
int compare(BigNumber const& a, BigNumber const& b)
{
    for (int i = big_words - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// --- The float form's number, and the decimals that convert back to it.

// The float form's exponent byte stands for a power of two 160 above the
// one of its mantissa's last bit, with the mantissa taken as a whole number.
constexpr int exponent_bias = 160;
constexpr std::uint64_t mantissa_top_bit = 0x80000000;

// A float-form number's magnitude as fractions over one denominator: it is
// remainder / denominator * 10^decimal_exponent, and the numbers that
// convert back to it lie from below / denominator under it to
// above / denominator over it, each end itself converting back only where
// boundaries_convert_back (ties go to the even mantissa).
struct ScaledNumber {
    BigNumber remainder;
    BigNumber denominator;
    BigNumber below;
    BigNumber above;
    int decimal_exponent;
    bool boundaries_convert_back;
};

// The decimal that the digits make, d1.d2d3... * 10^exponent. Eleven digits
// always suffice: half the mantissa's last place is over 10^-10 of the
// number's leading power of ten, so after eleven digits the interval
// reaches past the next decimal of that length.
struct Decimal {
    std::array<char, 11> digits;
    std::size_t digit_count;
    int exponent;
};

// The remainder and both ends of the interval times base^exponent.
void scale_numerators(ScaledNumber& number, std::uint32_t base, int exponent)
{
    multiply_by_power(number.remainder, base, exponent);
    multiply_by_power(number.below, base, exponent);
    multiply_by_power(number.above, base, exponent);
}

// The magnitude of the float form at `form`, with the remainder between
// one and ten times the denominator.
ScaledNumber scaled_number(unsigned char const* form)
{
    std::uint64_t const mantissa = mantissa_top_bit | std::uint64_t{form[1]} << 24 |
                                   std::uint64_t{form[2]} << 16 | std::uint64_t{form[3]} << 8 | form[4];
    // Counted in quarters of the mantissa's last place. The numbers that
    // convert back lie within half a place either side, but below a
    // mantissa of 2^31 the number below has the exponent below, and so half
    // the place: there the interval reaches a quarter. (Below the smallest
    // exponent there is no float form, and the half place is kept.)
    bool const narrow_below = mantissa == mantissa_top_bit && form[0] > 1;
    ScaledNumber number{big_number(4 * mantissa), big_number(4), big_number(narrow_below ? 1 : 2),
                        big_number(2), 0, mantissa % 2 == 0};
    int const binary_exponent = form[0] - exponent_bias;
    if (binary_exponent >= 0)
        scale_numerators(number, 2, binary_exponent);
    else
        multiply_by_power(number.denominator, 2, -binary_exponent);
    for (; compare(number.remainder, number.denominator) < 0; --number.decimal_exponent)
        scale_numerators(number, 10, 1);
    BigNumber tenfold = number.denominator;
    multiply(tenfold, 10);
    for (; compare(number.remainder, tenfold) >= 0; ++number.decimal_exponent) {
        number.denominator = tenfold;
        multiply(tenfold, 10);
    }
    return number;
}

// Whether a decimal at `comparison` to the interval's end converts back.
bool inside(int comparison, bool boundaries_convert_back)
{
    return comparison < 0 || (comparison == 0 && boundaries_convert_back);
}

// Adds one in the last digit; the nines that carry drop off the end.
void round_up(Decimal& decimal)
{
    while (decimal.digit_count > 0 && decimal.digits[decimal.digit_count - 1] == '9')
        --decimal.digit_count;
    if (decimal.digit_count == 0) {
        decimal.digits[decimal.digit_count++] = '1';
        ++decimal.exponent;
    } else {
        ++decimal.digits[decimal.digit_count - 1];
    }
}

// The shortest decimal that converts back to `number`: digit by digit, the
// decimals of each length on either side of it are the nearest of that
// length, and the first length at which one lies in the interval is the
// shortest; of two there, the nearer is taken, and of two as near (the
// number lies half-way between them) the one whose last digit is even.
Decimal shortest_decimal(ScaledNumber number)
{
    Decimal decimal{{}, 0, number.decimal_exponent};
    for (;;) {
        char digit = '0';
        for (; compare(number.remainder, number.denominator) >= 0; ++digit)
            subtract(number.remainder, number.denominator);
        decimal.digits[decimal.digit_count++] = digit;
        bool const below_fits = inside(compare(number.remainder, number.below), number.boundaries_convert_back);
        bool const above_fits = inside(compare(number.denominator, sum(number.remainder, number.above)),
                                       number.boundaries_convert_back);
        int const above_half = compare(sum(number.remainder, number.remainder), number.denominator);
        bool const above_nearer = above_half > 0 || (above_half == 0 && (digit - '0') % 2 == 1);
        if (above_fits && (!below_fits || above_nearer))
            round_up(decimal);
        if (below_fits || above_fits)
            return decimal;
        scale_numerators(number, 10, 1);
    }
}

// --- Writing the text.

// Where the next character of the text goes.
struct TextEnd {
    char* next;
};

void write_char(char c, TextEnd& end)
{
    *end.next++ = c;
}

void write_chars(std::string_view chars, TextEnd& end)
{
    for (char const c : chars)
        write_char(c, end);
}

void write_zeros(int count, TextEnd& end)
{
    for (int i = 0; i < count; ++i)
        write_char('0', end);
}

void write_whole_number(long value, TextEnd& end)
{
    NumberText digits;
    write_chars(decimal_text(value, digits), end);
}

// The decimals written without a power of ten, 1e-6 <= |d| < 1e10.
constexpr int smallest_plain_exponent = -6;
constexpr int largest_plain_exponent = 9;

// The digits with the point where it falls, or none after a whole number;
// nothing before the point of a number below one.
void write_plain(Decimal const& decimal, TextEnd& end)
{
    std::string_view const digits(decimal.digits.data(), decimal.digit_count);
    if (decimal.exponent < 0) {
        write_char('.', end);
        write_zeros(-decimal.exponent - 1, end);
        write_chars(digits, end);
        return;
    }
    auto const whole_digits = static_cast<std::size_t>(decimal.exponent) + 1;
    if (whole_digits >= digits.size()) {
        write_chars(digits, end);
        write_zeros(static_cast<int>(whole_digits - digits.size()), end);
        return;
    }
    write_chars(digits.substr(0, whole_digits), end);
    write_char('.', end);
    write_chars(digits.substr(whole_digits), end);
}

void write_with_power_of_ten(Decimal const& decimal, TextEnd& end)
{
    write_char(decimal.digits[0], end);
    if (decimal.digit_count > 1) {
        write_char('.', end);
        write_chars(std::string_view(decimal.digits.data() + 1, decimal.digit_count - 1), end);
    }
    write_char('E', end);
    write_char(decimal.exponent < 0 ? '-' : '+', end);
    write_whole_number(std::abs(decimal.exponent), end);
}

void write_float_form(unsigned char const* form, TextEnd& end)
{
    if (form[1] & 0x80)
        write_char('-', end);
    Decimal const decimal = shortest_decimal(scaled_number(form));
    if (decimal.exponent >= smallest_plain_exponent && decimal.exponent <= largest_plain_exponent)
        write_plain(decimal, end);
    else
        write_with_power_of_ten(decimal, end);
}

// The small-integer form: an exponent byte of 0, a sign byte of 0 or
// 0xFF, two value bytes, low first, that a sign byte of 0xFF makes the low
// 16 bits of a negative number's two's complement, and a fifth byte of 0.
constexpr int positive_sign = 0x00;
constexpr int negative_sign = 0xFF;

bool is_small_integer(unsigned char const* form)
{
    return (form[1] == positive_sign || form[1] == negative_sign) && form[4] == 0;
}

long small_integer(unsigned char const* form)
{
    long const value = form[2] + 256L * form[3];
    return form[1] == negative_sign ? value - 65536 : value;
}

// A form of exponent byte 0 that is no small integer stands for no number
// the Spectrum makes: its five bytes, as "[00 11 1e ff 21]".
void write_form_bytes(unsigned char const* form, TextEnd& end)
{
    for (int i = 0; i < program_walk::number_form_length; ++i) {
        // The escape's two hex digits, between its backtick and semicolon.
        EscapeText const escape = escape_of(form[i]);
        write_char(i == 0 ? '[' : ' ', end);
        write_char(escape[1], end);
        write_char(escape[2], end);
    }
    write_char(']', end);
}

} // namespace

std::string_view format_spectrum_number(unsigned char const* form, NumberText& text)
{
    TextEnd end{text.data()};
    if (form[0] != 0)
        write_float_form(form, end);
    else if (is_small_integer(form))
        write_whole_number(small_integer(form), end);
    else
        write_form_bytes(form, end);
    return {text.data(), static_cast<std::size_t>(end.next - text.data())};
}
