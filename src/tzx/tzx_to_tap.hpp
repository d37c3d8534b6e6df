// The conversion of a TZX tape image into the TAP image of its data
// blocks.
#pragma once

#include <cstdio>

// Exit status of a run that left out a block TAP has no form for.
constexpr int exit_blocks_left_out = 6;

// Reads the TZX image from `in` and writes to `out` one TAP block for each
// of its standard speed, turbo speed and pure data blocks, in file order,
// passing over the blocks that carry no tape data. Each block left out and
// an input that ends inside a block are reported in one line on standard
// error. Returns 0, exit_blocks_left_out, or exit_format_error for an input
// that ends inside a block; an input that is not a TZX image ends the
// process with exit_format_error before anything is written.
int convert_tzx(std::FILE* in, std::FILE* out);
