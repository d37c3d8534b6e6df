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
// A catalogue may point anywhere in a TRD image, so an image is read
// whole, into one buffer of fixed size: its first MiB, which holds every
// disk TR-DOS formats (640 KiB at most).
#pragma once

#include <cstdio>

#include "filter/byte_input.hpp"
#include "tapelist/stored_program.hpp"

// The most of an image that is read: 1 MiB.
constexpr long largest_disk_image = 1L << 20;

enum class DiskKind { none, trd, scl };

// The input's first bytes, held, and what they are.
struct InputStart {
    DiskKind kind;
    HeldBytes bytes; // all that was read: the whole image of a disk
};

// The input's first bytes, held in the image buffer, before any is read.
HeldBytes no_bytes_read();

// Reads more of the input's first bytes into the image buffer, after
// those `read` holds, up to `count` in all (fewer where the input ends);
// returns all that are read.
HeldBytes read_first_bytes(std::FILE* in, HeldBytes read, long count);

// Tells a disk image from a tape by the first bytes `first` (as
// read_first_bytes read them, the 8 of a TZX or SCL signature or as many
// as the input holds), reading on where it takes more to tell,
// and reading the rest of a disk's image (up to largest_disk_image) into
// the buffer after them. An input that starts with a TAP program header
// block (13 00) is never a TRD.
InputStart tell_disk_image(std::FILE* in, HeldBytes first);

// How far a walk of a disk's catalogue has come.
struct DiskSearch {
    DiskKind kind = DiskKind::none;
    unsigned char const* image = nullptr;
    unsigned char const* image_end = nullptr;
    unsigned char const* entry = nullptr; // the next catalogue entry
    long entries_left = 0;
    long next_file_at = 0;    // an SCL's next file, from the image's start
    bool read_failed = false; // the end of the run reports it, and the image is known no further
    bool cut = false;         // the image ends inside a file or its catalogue
    bool file_cut = false;    // ... inside the file taken last
    long programs_listed = 0;
};

// Starts the walk of the catalogue of the disk image `start` read from
// `in`. Reports an image longer than the buffer, whose first MiB alone is
// walked, and an SCL image that ends inside its catalogue, which is not
// walked at all.
DiskSearch start_disk_search(std::FILE* in, InputStart const& start);

// Takes the catalogue's next BASIC file: returns true, with `program` set
// to what its entry says and the bytes its sectors hold (as far as the
// image holds them), or false at the catalogue's end. Deleted files and
// files of other types are passed over.
bool next_basic_file(DiskSearch& search, StoredProgram& program);

// Reports an image that ends inside the sectors of `program`, the file
// taken last, once its listing is written.
void end_basic_file(DiskSearch const& search, StoredProgram const& program);

// Ends the walk: reports a disk with no BASIC file. Returns
// exit_format_error where a message was written, otherwise 0.
int end_disk_search(DiskSearch const& search);
