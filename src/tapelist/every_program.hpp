// Listing every BASIC program of a TAP or TZX tape image, or of an image
// that is held whole, such as a TRD or SCL disk image.
#pragma once

#include <cstdio>

#include "filter/byte_input.hpp"
#include "held/held_image.hpp"
#include "stored/stored_program.hpp"
#include "tapelist/input_kind.hpp"
#include "tzx/tzx_to_tap.hpp"

// How far a search of a tape for its programs has come.
struct TapeSearch {
    std::FILE* in;
    bool is_tzx = false;
    TzxBlocks tzx{};
    // The first bytes of a TAP image, read to tell what the input is.
    HeldBytes start{};
    long block = 0;               // the TAP blocks read so far
    long long length = 0;         // the length of the block read last: -1 if cut inside it
    long long got = 0;            // how many of its bytes the input held
    bool header_waiting = false;  // the block before holds a program header
    bool program_left_out = false;
    bool cut = false;             // the input ends inside a TAP block
    long programs_listed = 0;
};

// Starts the search of the tape that `in` holds, told as `input` (a TZX
// or a TAP image).
TapeSearch start_search(std::FILE* in, ToldInput const& input);

// Reads the tape's next TAP block, a TZX image's as tzx2tap writes it;
// returns false at the end of the tape. An input that ends inside the
// block is reported, and the block is still taken, as far as it goes.
bool read_next_block(TapeSearch& search);

// Takes the block read last: returns true, with `program` set to what the
// program header before it says and the bytes it holds, where the block is
// that header's data block. A header that no data block follows is
// reported as left out.
bool take_block(TapeSearch& search, StoredProgram& program);

// Ends the search: reports a header at the end of the tape and a tape with
// no program. Returns exit_format_error when no program was listed or the
// input is cut, otherwise exit_blocks_left_out when a program or a TZX
// block was left out, otherwise 0.
int end_search(TapeSearch& search);

// Reads the tape image from `in` and writes to `out` the listing of each
// BASIC program on it, as it is stored, in tape order: one for each
// program header block that a data block follows. An image's programs
// are listed instead where the input is one that is held whole, each in
// its kind's order; a packed file is named for what it is and ends the
// run with exit_format_error. `out` is a std::FILE for the text listings.
// Returns the status of end_search, or of end_image_walk.
template <class Output>
int list_every_program(std::FILE* in, Output* out)
{
    ToldInput const input = tell_input(in);
    if (input.kind == InputKind::packed)
        return exit_format_error;
    if (input.kind == InputKind::held_image)
        return list_every_held_program(*input.image, in, input.first, out);
    TapeSearch search = start_search(in, input);
    while (read_next_block(search)) {
        StoredProgram program;
        if (!take_block(search, program))
            continue;
        list_stored_program(program, out);
        ++search.programs_listed;
    }
    return end_search(search);
}

// tapelist's run, made once.
extern template int list_every_program(std::FILE*, std::FILE*);
