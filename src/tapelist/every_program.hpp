// Listing every BASIC program of a TAP or TZX tape image.
#pragma once

#include <cstdio>

// Reads the tape image from `in`, a TZX image if it starts with the TZX
// signature and a TAP image otherwise, and writes to `out` the listing of
// each BASIC program on it, in tape order: for each program header block
// that a data block follows, what lystrel writes for the tape from that
// header on, with a newline between two listings where the first does not
// end in one. What is left out, an input cut inside a block and a tape
// with no program are reported in one line each on standard error.
// Returns exit_format_error when no program was listed or the input is
// cut, otherwise exit_blocks_left_out when a program or a TZX block was
// left out, otherwise 0.
int list_every_program(std::FILE* in, std::FILE* out);
