// What the system tells of the file behind a stream or a name: whether it
// is a terminal, and which regular file it is. The front end asks, to
// refuse an output that would destroy the input or fill a screen with
// binary bytes. The build tests which calls the system has
// (cmake/platform.cmake) and names one way for each question:
//
// - Win32's calls, where they are there: a terminal is a console (the C
//   library's isatty is true for any character device, the NUL device
//   too), and a file is known by its volume's serial number and its index
//   on that volume (the C library's stat gives every file the inode 0).
// - isatty and stat elsewhere: a file is known by its device and inode. A
//   system whose stat gives no inode tells no two files apart by it, so
//   there two files are never taken for one.
// - Without either, nothing is a terminal and no two files are the same
//   one.
#pragma once

#include <cstdio>

#if LYSTREL_HAVE_CONSOLE_MODE || LYSTREL_HAVE_FILE_INDEX
// Only the calls below, and none of the macros that would rename min, max
// or the words of other headers.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
#if LYSTREL_HAVE_CONSOLE_MODE
#include <io.h>
#elif LYSTREL_HAVE_ISATTY
#include <unistd.h>
#endif
#if !LYSTREL_HAVE_FILE_INDEX && LYSTREL_HAVE_FILE_STATUS
#include <sys/stat.h>
#endif

inline bool is_terminal(std::FILE* stream)
{
#if LYSTREL_HAVE_CONSOLE_MODE
    // Only a console has a mode to get.
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
#elif LYSTREL_HAVE_ISATTY
    return isatty(fileno(stream)) != 0;
#else
    (void)stream;
    return false;
#endif
}

#if LYSTREL_HAVE_FILE_INDEX
// Fills `information` for the file named `name` if it is a regular file on
// a disk, not a device, pipe or folder. It opens the file for no access at
// all, sharing everything, so that it neither needs read rights nor keeps
// another program from the file; a folder opens only with backup
// semantics.
inline bool regular_file_information(char const* name, BY_HANDLE_FILE_INFORMATION& information)
{
    HANDLE const file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool const regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
                         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    return regular;
}
#endif

// Whether the files named `name` and `other` both exist, are regular files
// and are one file, whatever path, symbolic link or hard link names each.
// (Both are looked up by name, so that the check binds no call beside stat
// at start-up, or beside the Win32 calls above, which come from kernel32,
// as the C library's own do.)
inline bool name_the_same_regular_file(char const* name, char const* other)
{
#if LYSTREL_HAVE_FILE_INDEX
    BY_HANDLE_FILE_INFORMATION named {};
    BY_HANDLE_FILE_INFORMATION other_named {};
    return regular_file_information(name, named) && regular_file_information(other, other_named) &&
           named.dwVolumeSerialNumber == other_named.dwVolumeSerialNumber &&
           named.nFileIndexHigh == other_named.nFileIndexHigh && named.nFileIndexLow == other_named.nFileIndexLow;
#elif LYSTREL_HAVE_FILE_STATUS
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
