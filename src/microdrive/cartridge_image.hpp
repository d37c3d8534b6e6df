// Microdrive cartridge images, MDR: telling one from a tape by its size
// and its sectors' flags, so that a pipe is read as well as a named file,
// and gathering the records of each file for the programs saved on it.
//
// An MDR image is the cartridge's sectors, 1 to 254 of them, 543 bytes
// each, in the order they pass the head, then one byte that says whether
// the cartridge is write-protected, or none. A sector is
// - a 15-byte header: its flag (bit 0 set), its number, 2 unused bytes,
//   the cartridge's name (10 bytes) and a checksum;
// - a 15-byte record descriptor: its flag (bit 0 clear; bit 1 set on a
//   file's last record, bit 2 on a file that SAVE * wrote), the record's
//   number in its file, its length (2 bytes, low byte first, at most 512:
//   0 is a free sector), the file's name (10 bytes) and a checksum;
// - 512 data bytes, of which the record holds its length's, and their
//   checksum.
// A file is every record of one name, in order of their numbers. One that
// SAVE * wrote starts with a 9-byte header as a tape's header block has
// it: type (0 for a program), length, start, program length and autostart
// line, each of two bytes after the type; the file's data is the length's
// bytes after it, across the records. A file that OPEN # wrote (a PRINT
// file) has no such header, and holds no program.
//
// Each program is listed in the order the sectors of the files' first
// records pass the head: by their sector numbers, highest first (the
// cartridge's sectors count down). The checksums are not checked.
#pragma once

#include "held/held_image.hpp"

// Told by the image's size and the flag bit of every sector's header.
extern ImageKind const mdr_image;
