// Telling what tapelist's input is by the bytes it starts with, so that a
// pipe is read as well as a named file: a tape, TAP or TZX, an image that
// holds programs, or a packed file that holds a tape.
#pragma once

#include <cstdio>

#include "filter/byte_input.hpp"
#include "held/held_image.hpp"

enum class InputKind { packed, tzx, held_image, tap };

struct ToldInput {
    InputKind kind;
    ImageKind const* image; // of a held image: which kind
    HeldBytes first;        // the first bytes, read to tell it
};

// Tells what the input is, reading no more of it than that takes. A ZIP
// archive or a gzip file is named for what it is on standard error. An
// input that holds a program as a TAP image is a tape, whatever else its
// bytes could be.
ToldInput tell_input(std::FILE* in);
