#include "convert/program_listing.hpp"

template bool list_program(std::FILE*, std::FILE*);
template bool list_program(HeldBytes*, std::FILE*);

void convert_tape(std::FILE* in, std::FILE* out)
{
    list_program(in, out);
}
