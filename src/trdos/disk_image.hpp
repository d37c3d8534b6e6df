// TR-DOS disk images, TRD and SCL: telling them from a tape by their
// content, so that a pipe is read as well as a named file, and walking
// their catalogues for the BASIC files they hold.
//
// A TRD image is the disk's sectors in order, 256 bytes each, 16 to a
// track: its first 2048 bytes are the catalogue, up to 128 entries of 16
// bytes (name 8, type 1, field A 2, field B 2, sector count 1, first
// sector 1, first track 1), ended by an entry whose first byte is 0; the
// sector after it holds the disk's TR-DOS id, 0x10 at byte 0x8E7. An
// entry whose first byte is 1 is a deleted file.
//
// An SCL image is the signature SINCLAIR, a count byte N, N entries of 14
// bytes (a TRD entry without its first sector and track) and then the
// files' sectors, one file after another in entry order.
//
// A BASIC file (type 'B') holds a program and its variables: A is their
// length and B the program's alone. Where the bytes 80 AA follow those A
// bytes, the next two (low byte first) are the line it runs from.
//
// A catalogue may point anywhere in a TRD image, so an image is held
// whole: its first MiB holds every disk TR-DOS formats (640 KiB at most).
#pragma once

#include "held/held_image.hpp"

// The two kinds, each told by its content: an SCL image by its signature,
// a TRD image by the TR-DOS id of its ninth sector.
extern ImageKind const scl_image;
extern ImageKind const trd_image;

// Takes the file whose first 13 bytes `entry` are a catalogue entry's
// name, type, A and B, and whose `sectors` sectors start at byte `offset`
// of the image, where it is a BASIC file: returns whether it is, with
// `program` set to its program, as far as the image holds it, and
// `program_cut` set where the image ends inside its first A bytes. A
// Hobeta file's header holds the same fields.
bool take_trdos_basic_file(ImageWalk& walk, unsigned char const* entry, long sectors, long offset,
                           StoredProgram& program);
