// The least a run of a filter costs: start the process, open the input
// file and read its first byte. Built with the programs' own compile and
// link options (bench/CMakeLists.txt), it is the floor that bench/run
// measures their fixed cost against.
//
//   floor <file>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 1;
    std::FILE* const in = std::fopen(argv[1], "rb");
    return in && std::getc(in) != EOF ? 0 : 2;
}
