// The stream calls of the per-byte loop. A stream belongs to one run and
// is used by one thread, so where the C library has the calls that skip
// the stream's lock (getc_unlocked, putc_unlocked, ferror_unlocked) they
// are used, which saves a lock and an unlock on every byte; elsewhere the
// plain calls do the same work. The build tests which of them exist
// (cmake/platform.cmake); without its word the plain calls are used.
#pragma once

#include <cstdio>
#include <string_view>

inline int stream_getc(std::FILE* in)
{
#if LYSTREL_HAVE_GETC_UNLOCKED
    return getc_unlocked(in);
#else
    return std::getc(in);
#endif
}

// A failed write shows in the stream's error indicator, which the end of
// the run tests once; the value of each call is not needed.
inline void stream_putc(int c, std::FILE* out)
{
#if LYSTREL_HAVE_PUTC_UNLOCKED
    putc_unlocked(c, out);
#else
    std::putc(c, out);
#endif
}

// Writes `text` as it is. (fputs would do the same, but as one more call of
// the C library for every run to bind at start-up, beside fwrite, which
// the programs call anyway.)
inline void stream_puts(std::string_view text, std::FILE* stream)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

inline bool stream_ferror(std::FILE* stream)
{
#if LYSTREL_HAVE_FERROR_UNLOCKED
    return ferror_unlocked(stream) != 0;
#else
    return std::ferror(stream) != 0;
#endif
}
