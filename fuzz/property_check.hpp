// A property that every run of a fuzz target must satisfy: a broken one is
// named on standard error and ends the run as a crash, which libFuzzer
// reports with the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void check(bool property, char const* what)
{
    if (!property) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}
