#include "stored/saved_variables.hpp"

namespace saved_variables {

namespace {

constexpr int last_letter = 26;
constexpr int last_of_name = 0x80;

// A character of a longer name after its first letter: the Spectrum keeps
// a name's letters in lower case, and its digits.
bool is_name_character(int byte)
{
    int const c = byte & 0x7F;
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The length of a name that goes on after its first letter: its first
// byte, then letters and digits up to one with bit 7 set; 0 if it does not
// end before `left` bytes.
long long_name_length(unsigned char const* variable, long left)
{
    for (long i = 1; i < left; ++i) {
        if (!is_name_character(variable[i]))
            return 0;
        if (variable[i] & last_of_name)
            return i + 1;
    }
    return 0;
}

// The length of an array after its first byte: its length field, then
// as many bytes as it counts, which must be its dimensions (a count, then
// two bytes each, none of them 0) and all its elements of `element_size`
// bytes; 0 where they do not fit.
long array_length(unsigned char const* at, long left, long element_size)
{
    if (left < 3)
        return 0;
    long const length = two_byte_value(at);
    int const count = at[2];
    if (length > left - 2 || count == 0 || 1 + 2L * count > length)
        return 0;
    long elements = 1;
    for (int i = 0; i < count; ++i) {
        elements *= two_byte_value(at + 3 + 2 * i);
        if (elements == 0 || elements * element_size > length)
            return 0;
    }
    return 1 + 2 * count + elements * element_size == length ? 2 + length : 0;
}

// The length of the variable that starts at `variable`, if it ends within
// `left` bytes; may be more than `left` for a fixed size.
long length_of(unsigned char const* variable, long left)
{
    switch (kind_of(*variable)) {
    case number: return 1 + number_length;
    case for_loop: return 1 + for_loop_length;
    case string: return left >= 3 ? 3 + two_byte_value(variable + 1) : 0;
    case long_named: {
        long const name = long_name_length(variable, left);
        return name == 0 ? 0 : name + number_length;
    }
    case number_array: {
        long const array = array_length(variable + 1, left - 1, number_length);
        return array == 0 ? 0 : 1 + array;
    }
    case character_array: {
        long const array = array_length(variable + 1, left - 1, 1);
        return array == 0 ? 0 : 1 + array;
    }
    }
    return 0; // the kinds 000 and 001, which no variable has
}

} // namespace

long variable_length(unsigned char const* next, unsigned char const* end)
{
    int const letter = *next & 0x1F;
    if (letter == 0 || letter > last_letter)
        return 0;
    long const left = end - next;
    long const length = length_of(next, left);
    return length <= left ? length : 0;
}

unsigned char const* variables_end(unsigned char const* next, unsigned char const* end)
{
    while (next < end && *next != end_of_variables) {
        long const length = variable_length(next, end);
        if (length == 0)
            return nullptr;
        next += length;
    }
    return next;
}

} // namespace saved_variables
