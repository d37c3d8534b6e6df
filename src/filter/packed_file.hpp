// The files that tapes are most often downloaded in, told by the bytes they
// start with, which start no tape image: a ZIP archive and a gzip file. A
// program that reads tapes names such an input for what it is, rather than
// reading its bytes as those of a broken tape.
#pragma once

#include "filter/byte_input.hpp"

// The most of the input's first bytes that it takes to tell: no more of a
// packed file is read.
constexpr long packed_start_size = 4;

// Where `start`, the input's first bytes (up to packed_start_size of them,
// fewer where the input is shorter), begin a packed file, names it on
// standard error and returns true; the run then ends with
// exit_format_error.
bool refuse_packed_file(HeldBytes start);
