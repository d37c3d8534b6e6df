// The standard streams carry bytes as they are. A C library whose streams
// have a text mode (the Windows one) would write each newline of the
// listing as CR LF, end a tape early at a 0x1A byte and drop the 0x0D of
// each 0x0D 0x0A pair; there the three standard streams are put in binary
// mode, as named files are by opening them "rb" and "wb". Elsewhere this
// does nothing. The build tests for _setmode (cmake/platform.cmake).
#pragma once

#include <cstdio>

#if LYSTREL_HAVE_SETMODE
#include <fcntl.h>
#include <io.h>
#endif

inline void use_binary_standard_streams()
{
#if LYSTREL_HAVE_SETMODE
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}
