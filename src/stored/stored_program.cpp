/*
 * Holds the fixed text that write_preamble writes, line by line, to open each listing.
 */
#include "stored/stored_program.hpp"

std::array<std::string_view, 3> const stored_heading = {
    "; lystrel - Sinclair ZX Spectrum Basic source code generator",
    "; tapelist " LYSTREL_VERSION " - lists every BASIC program of a tape or other image as it is stored",
    ";",
};
