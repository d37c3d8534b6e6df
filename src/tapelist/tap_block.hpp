// The TAP blocks that a program is saved in: a program header block, then
// a data block.
#pragma once

// A TAP block starts with its length, two bytes, low byte first.
constexpr int length_size = 2;
// A program header: 19 bytes, whose flag and type bytes are both 0.
constexpr int header_block_length = 19;
constexpr int header_flag = 0x00;
constexpr int program_type = 0x00;
constexpr int data_flag = 0xFF;

// A block that a program header may be: 19 bytes, all held, whose flag and
// type are 0.
inline bool is_program_header(long long length, long long got, unsigned char const* data)
{
    return length == header_block_length && got == length && data[0] == header_flag && data[1] == program_type;
}

// A data block, whose flag the input holds.
inline bool is_data_block(long long got, unsigned char const* data)
{
    return got > 0 && data[0] == data_flag;
}
