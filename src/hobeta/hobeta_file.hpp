// Hobeta files: one file of a TR-DOS disk with a header of 17 bytes, the
// way single files of TR-DOS disks are passed around, told from a tape by
// their content so that a pipe is read as well as a named file.
//
// The header is the file's catalogue entry: its name (8 bytes), type (1),
// A (2) and B (2), then 0, its sector count (not 0), and a checksum of the
// 15 bytes before it (2, low byte first): the sum of 257 * byte i + i for
// i from 0 to 14, modulo 65,536. The file's sectors, 256 bytes each,
// follow. Many Hobeta files' checksums do not hold, so a whole file is
// told by its shape alone, exactly 17 bytes and its sectors long; a
// shorter one, cut, only where its checksum holds.
//
// A BASIC file (type 'B') is listed as a TR-DOS disk's BASIC file with
// that entry is.
#pragma once

#include "held/held_image.hpp"

extern ImageKind const hobeta_image;
