// The conversion of a TZX tape image into the TAP image of its data
// blocks, and the walk through a TZX image's blocks that it makes.
#pragma once

#include <cstdio>
#include <string_view>

// Exit status of a run that left out a block TAP has no form for.
constexpr int exit_blocks_left_out = 6;

// "ZXTape!" and the end-of-text byte, which start every TZX image.
constexpr std::string_view tzx_signature("ZXTape!\x1A", 8);

// The most bytes a TAP block length (two bytes) can count.
constexpr long long largest_tap_block = 0xFFFF;

// Reads the TZX image from `in` and writes to `out` one TAP block for each
// of its standard speed, turbo speed and pure data blocks, in file order,
// passing over the blocks that carry no tape data. Each block left out and
// an input that ends inside a block are reported in one line on standard
// error. Returns 0, exit_blocks_left_out, or exit_format_error for an input
// that ends inside a block, or for a ZIP archive or a gzip file, which is
// named for what it is; any other input that is not a TZX image ends the
// process with exit_format_error before anything is written.
int convert_tzx(std::FILE* in, std::FILE* out);

// Where a walk through the blocks of a TZX image stands: the number and
// ID of the block read last, and the status it ends with so far (0,
// exit_blocks_left_out, or exit_format_error once the input is cut).
struct TzxBlocks {
    long block = 0;
    int id = 0;
    int status = 0;
};

// Reads the two version bytes that follow the signature. Returns false,
// with the cut reported, if the input ends first.
bool read_tzx_version(std::FILE* in, TzxBlocks& tzx);

// Reads blocks up to the next data block that a TAP block can carry,
// passing over the blocks with no tape data and reporting those left out.
// Returns its length, with `in` at its first data byte, or -1 at the end of
// the image or once an input cut inside a block has been reported.
long long next_data_block(std::FILE* in, TzxBlocks& tzx);

// Reports that the input ends inside the block read last (unless a read
// failed, which the end of the run reports), for a caller that finds the
// data block's bytes cut short.
void end_inside_block(std::FILE* in, TzxBlocks& tzx);
