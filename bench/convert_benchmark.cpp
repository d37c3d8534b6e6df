// Conversion speed on memory streams, in tape bytes per second.
//
//   convert_benchmark <tape>...

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/program_listing.hpp"

namespace {

void convert(benchmark::State& state, std::string tape)
{
    // The listing goes to a fixed buffer, rewound before each run, so that
    // the figure is the conversion and not the growth of an output.
    static char listing[1 << 20];
    std::FILE* out = fmemopen(listing, sizeof listing, "w");
    for (auto _ : state) {
        std::FILE* in = fmemopen(tape.data(), tape.size(), "r");
        std::rewind(out);
        convert_tape(in, out);
        std::fclose(in);
    }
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
        benchmark::RegisterBenchmark(argv[i], convert, tape);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
