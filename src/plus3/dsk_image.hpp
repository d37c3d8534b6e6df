// +3 disks in DSK images, the container that emulators share with the
// Amstrad CPC: telling one by its signature, so that a pipe is read as well
// as a named file, and reading its +3DOS directory for the BASIC files it
// holds.
//
// The container: a 256-byte block of the disk's information (tracks at
// 0x30, sides at 0x31; a standard image's every track's size at 0x32, an
// extended image's each track's size in units of 256 bytes from 0x34 on,
// track by track and side by side within a track, 0 for a track that is
// not there), then each track: a 256-byte Track-Info block listing its
// sectors' C, H, R and N (and, in an extended image, each sector's stored
// length), and their data in that order.
//
// The file system: +3DOS reads a track's sectors in order of their R. The
// format is the CPC's where track 0's lowest R is 0x41 or 0xC1; otherwise
// the first sector of track 0 tells it: the standard +3 format where it is
// all 0xE5 or starts with 0, the format its bytes give where it starts
// with 3, none (no files) otherwise. The directory, the first blocks after
// the reserved tracks, has entries of 32 bytes: user number, name and
// extension (bit 7 of each a flag), extent number, record count and block
// numbers; a file is every entry of one user and name, in order of its
// extent numbers. A BASIC file starts with a 128-byte PLUS3DOS header
// whose type is 0, which gives the tape header's length, autostart line
// and program length.
#pragma once

#include "held/held_image.hpp"

// The kind, told by either of the two signatures.
extern ImageKind const dsk_image;
