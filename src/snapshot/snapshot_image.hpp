// Memory snapshots, SNA and Z80 (SLT being a Z80 of version 3 with more
// data after its memory): telling them from a tape by their content, so
// that a pipe is read as well as a named file, and finding in their
// memory the BASIC program the machine held.
//
// An SNA snapshot is a 27-byte header, then the memory from 0x4000 to
// 0xFFFF as it was paged: 49,179 bytes in all for the 48K machine; 131,103
// or 147,487 bytes for the 128K ones, whose other banks follow.
//
// A Z80 snapshot starts with a 30-byte header. In version 1 its PC, bytes
// 6 and 7, is not 0, and the memory from 0x4000 to 0xFFFF follows it,
// compressed where bit 5 of byte 12 is set (a byte 12 of 0xFF stands for
// 1), then ending with 00 ED ED 00. In versions 2 and 3 the PC is 0 there,
// and bytes 30 and 31 give the length of the header's second part: 23 in
// version 2, 54 or 55 in version 3. Its byte 34 is the machine (the
// hardware mode) and byte 35 the last write to port 0x7FFD, whose low 3
// bits are the RAM bank at 0xC000 of a 128K machine. Memory blocks follow:
// a 2-byte length, low byte first, a page number and the block's bytes;
// a length of 0xFFFF is 16,384 bytes stored as they are, any other that
// many bytes compressed. A block of length 0 ends them, as in an SLT file.
// Compressed, ED ED n b stands for n copies of b; any other byte for itself.
//
// In the memory, the system variables PROG, VARS and E_LINE give where the
// program starts, where its variables start, and the end of the variables,
// past their end mark: the bytes that SAVE would write to a tape.
#pragma once

#include "held/held_image.hpp"

// The three kinds, each told by its content: a Z80 of version 2 or 3 by
// its header, an SNA by its size, a Z80 of version 1 by its memory, which
// must be 48K exactly.
extern ImageKind const z80_v23_image;
extern ImageKind const sna_image;
extern ImageKind const z80_v1_image;
