// Reading and writing whole files in tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

// The names, without the extension, of the files in `folder` whose names
// end in `extension`, in order.
inline std::vector<std::string> file_stems(std::string const& folder, std::string const& extension)
{
    std::vector<std::string> stems;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == extension)
            stems.push_back(entry.path().stem().string());
    }
    std::sort(stems.begin(), stems.end());
    return stems;
}
