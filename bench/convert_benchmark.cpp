// Conversion speed on memory streams, in input bytes per second: lystrel's
// convert_tape on each TAP image, tzx2tap's convert_tzx on each TZX image
// (a file name ending in .tzx), and beside each tapelist's
// list_every_program on the same tape.
//
//   convert_benchmark <tape>...

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "convert/program_listing.hpp"
#include "tapelist/every_program.hpp"
#include "tzx/tzx_to_tap.hpp"

namespace {

using Conversion = int (*)(std::FILE*, std::FILE*);

int list_tape(std::FILE* in, std::FILE* out)
{
    convert_tape(in, out);
    return 0;
}

void convert(benchmark::State& state, Conversion conversion, std::string tape)
{
    // The output goes to a fixed buffer, rewound before each run, so that
    // the figure is the conversion and not the growth of an output. It
    // holds a listing of the largest tape, and the TAP image of a TZX
    // image, which is never longer than the TZX.
    static char output[8 << 20];
    std::FILE* out = fmemopen(output, sizeof output, "w");
    for (auto _ : state) {
        std::FILE* in = fmemopen(tape.data(), tape.size(), "r");
        std::rewind(out);
        conversion(in, out);
        std::fclose(in);
    }
    if (std::ferror(out))
        state.SkipWithError("the output did not fit its buffer");
    std::fclose(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tape.size()));
}

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::string tape{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::string_view const path = argv[i];
        bool const tzx = path.size() >= 4 && path.substr(path.size() - 4) == ".tzx";
        std::string const file_name(path.substr(path.find_last_of('/') + 1));
        benchmark::RegisterBenchmark(((tzx ? "convert_tzx/" : "convert_tape/") + file_name).c_str(), convert,
                                     tzx ? convert_tzx : list_tape, tape);
        benchmark::RegisterBenchmark(("list_every_program/" + file_name).c_str(), convert, list_every_program<std::FILE>, tape);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
