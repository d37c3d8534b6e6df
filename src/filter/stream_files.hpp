// What the system tells of the file behind a stream or a name: whether it
// is a terminal, and which regular file it is. The front end asks, to
// refuse an output that would destroy the input or fill a screen with
// binary bytes. The build tests for isatty and for stat
// (cmake/platform.cmake); without them nothing is a terminal and no two
// files are the same one. A system whose file status carries no inode (the
// Windows C library's is always 0) tells no two files apart by it, so
// there two files are never taken for one.
#pragma once

#include <cstdio>

#if LYSTREL_HAVE_ISATTY
#include <unistd.h>
#endif
#if LYSTREL_HAVE_FILE_STATUS
#include <sys/stat.h>
#endif

inline bool is_terminal(std::FILE* stream)
{
#if LYSTREL_HAVE_ISATTY
    return isatty(fileno(stream)) != 0;
#else
    (void)stream;
    return false;
#endif
}

// Whether the files named `name` and `other` both exist, are regular files
// and are one file: the same device and inode, whatever path, symbolic link
// or hard link names each. (Both are looked up by name, so that the check
// binds no call beside stat at start-up.)
inline bool name_the_same_regular_file(char const* name, char const* other)
{
#if LYSTREL_HAVE_FILE_STATUS
    struct stat named {};
    struct stat other_named {};
    return stat(name, &named) == 0 && stat(other, &other_named) == 0 && S_ISREG(named.st_mode) &&
           S_ISREG(other_named.st_mode) && named.st_ino != 0 && named.st_dev == other_named.st_dev &&
           named.st_ino == other_named.st_ino;
#else
    (void)name;
    (void)other;
    return false;
#endif
}
