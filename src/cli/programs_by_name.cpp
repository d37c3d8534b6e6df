// The web page's programs in one binary, so that the page loads one
// module for all of them: each run is the program that its name, the
// first word of its command line, names. The build compiles each
// program's own entry point for it under the name <program>_main.

#include <array>
#include <cstdio>
#include <string_view>

#include "filter/file_streams.hpp"
#include "filter/stream_calls.hpp"

int lystrel_main(int argc, char* argv[]);
int tzx2tap_main(int argc, char* argv[]);
int tapelist_main(int argc, char* argv[]);
int tapeview_main(int argc, char* argv[]);

namespace {

struct Program {
    std::string_view name;
    int (*main)(int argc, char* argv[]);
};

constexpr std::array<Program, 4> programs = {{
    {"lystrel", lystrel_main},
    {"tzx2tap", tzx2tap_main},
    {"tapelist", tapelist_main},
    {"tapeview", tapeview_main},
}};

} // namespace

int main(int argc, char* argv[])
{
    std::string_view const name = argc > 0 ? argv[0] : "";
    for (Program const& program : programs) {
        if (program.name == name)
            return program.main(argc, argv);
    }
    stream_puts("Use: lystrel, tzx2tap, tapelist or tapeview, as the program's name\n", stdout);
    return exit_usage;
}
