// Images held whole: the one fixed buffer that an input is read into to
// tell what it is, and, where it is an image that holds programs (a disk,
// soon a snapshot or a cartridge), the walk of that image for them.
//
// Each kind of image has a room of its own, with the same small face, an
// ImageKind: whether an input's first bytes look like it, and which
// programs it holds, one after another, for the stored walk to list. The
// choice among the kinds, in their order, is the tape lister's.
//
// An image may point anywhere in itself, so it is read whole, into one
// buffer of fixed size: the input's first MiB, and a byte more to tell an
// input that goes on past it.
#pragma once

#include <cstdio>
#include <string_view>

#include "filter/byte_input.hpp"
#include "stored/stored_program.hpp"

// The most of an image that is held: 1 MiB.
constexpr long largest_held_image = 1L << 20;
// How many first bytes to read to see the whole of an image that is held.
constexpr long whole_image = largest_held_image + 1;

// The input's first bytes, held in the buffer, before any is read.
HeldBytes no_bytes_read();

// Reads more of the input's first bytes into the buffer, after those
// `read` holds, up to `count` in all (fewer where the input ends, at most
// whole_image); returns all that are read.
HeldBytes read_first_bytes(std::FILE* in, HeldBytes read, long count);

// How far the walk of an image for its programs has come. `next`, `left`
// and `offset` are the kind's own, to keep its place with.
struct ImageWalk {
    HeldBytes image{};                   // the image, at most its first MiB
    unsigned char const* next = nullptr; // the next place to look: a catalogue entry, say
    long left = 0;                       // how many places are left
    long offset = 0;                     // where the next file starts, where files follow each other
    bool read_failed = false; // the end of the run reports it, and the image is known no further
    bool cut = false;         // the image is cut: inside a program, its catalogue, or past its first MiB
    bool program_cut = false; // ... inside the program taken last
    bool walked = false;      // its programs were looked for: a catalogue that is cut is not
    long programs_listed = 0;
};

// A kind of image that is held whole and walked for its programs.
struct ImageKind {
    // How many of the input's first bytes `looks_like` sees, fewer where
    // the input holds fewer: whole_image to see all of it.
    long bytes_to_tell;
    // Whether the input's first bytes, as many as bytes_to_tell or all
    // that it holds, are an image of this kind.
    bool (*looks_like)(HeldBytes first);
    // Starts the walk of the image, which `walk.image` holds; reports an
    // image whose programs cannot be looked for, and leaves `walked` false.
    void (*start_walk)(ImageWalk& walk);
    // Takes the image's next program: returns true, with `program` set,
    // or false when there is none left. Sets `program_cut` where the image
    // does not hold all of it.
    bool (*next_program)(ImageWalk& walk, StoredProgram& program);
    // Reports a program that the image does not hold whole, once its
    // listing is written.
    void (*report_cut)(StoredProgram const& program);
    // What an image of this kind is called at the start of a message, and
    // what is said of one without a program: "Disk image", "No BASIC
    // program on this disk image".
    std::string_view called;
    std::string_view no_program;
};

// Reads the rest of an image of `kind`, whose first bytes `first` holds,
// and starts its walk. Reports an image longer than the buffer, whose
// first MiB alone is walked.
ImageWalk start_image_walk(ImageKind const& kind, std::FILE* in, HeldBytes first);

// Ends the walk: reports an image without a program. Returns
// exit_format_error where a message was written, otherwise 0.
int end_image_walk(ImageKind const& kind, ImageWalk const& walk);

// Writes the listing of each program of the image, in the kind's order;
// returns the status of end_image_walk.
template <class Output>
int list_every_held_program(ImageKind const& kind, std::FILE* in, HeldBytes first, Output* out)
{
    ImageWalk walk = start_image_walk(kind, in, first);
    StoredProgram program;
    while (walk.walked && kind.next_program(walk, program)) {
        ++walk.programs_listed;
        walk.cut = walk.cut || walk.program_cut;
        list_stored_program(program, out);
        if (walk.program_cut && !walk.read_failed)
            kind.report_cut(program);
    }
    return end_image_walk(kind, walk);
}
