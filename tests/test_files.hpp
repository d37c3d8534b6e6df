// Reading and writing whole files in tests.
#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// The contents of the file at `path`, or nullopt where there is none.
inline std::optional<std::string> read_file(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void write_file(std::string const& path, std::string const& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}
