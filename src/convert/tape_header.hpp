// The header block of a saved BASIC program, and the preamble it
// produces.
#pragma once

#include <cstdio>

#include "filter/byte_input.hpp"

// Reads the whole header block of a BASIC program, tests its leading bytes
// and writes the five-line preamble naming the tape to `out`.
void read_tape_header(std::FILE* in, std::FILE* out);
