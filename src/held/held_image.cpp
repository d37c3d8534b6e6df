#include "held/held_image.hpp"

#include <array>

#include "filter/message_text.hpp"

namespace {

// The image, or the first bytes of a tape: static, not on the stack, as
// the browser build's stack is 64 KiB.
std::array<unsigned char, whole_image> image;

// Reads into the buffer from `held` on until it holds `size` bytes or the
// input ends; returns the end of what it holds.
unsigned char* read_up_to(std::FILE* in, unsigned char* held, long size)
{
    long const wanted = size - (held - image.data());
    return wanted > 0 ? held + read_bytes(in, held, wanted) : held;
}

} // namespace

HeldBytes no_bytes_read()
{
    return {image.data(), image.data()};
}

HeldBytes read_first_bytes(std::FILE* in, HeldBytes read, long count)
{
    return {image.data(), read_up_to(in, image.data() + held_size(read), count)};
}

ImageWalk start_image_walk(ImageKind const& kind, std::FILE* in, HeldBytes first)
{
    HeldBytes const held = read_first_bytes(in, first, whole_image);
    ImageWalk walk;
    bool const longer = held_size(held) > largest_held_image;
    walk.image = {held.next, longer ? held.next + largest_held_image : held.end};
    walk.read_failed = stream_ferror(in);
    if (longer) {
        walk.cut = true;
        write_message({kind.called, " is longer than 1 MiB: only its first MiB is listed\n"});
    }
    kind.start_walk(walk);
    return walk;
}

int end_image_walk(ImageKind const& kind, ImageWalk const& walk)
{
    if (walk.walked && walk.programs_listed == 0) {
        if (!walk.read_failed)
            write_message({kind.no_program, "\n"});
        return exit_format_error;
    }
    return walk.cut ? exit_format_error : 0;
}
