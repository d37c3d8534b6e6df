#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names a table case after its `what` text: letters and digits kept, every
// other run of characters turned into one underscore.
struct CaseName {
    template <class Case>
    std::string operator()(testing::TestParamInfo<Case> const& test_case) const
    {
        std::string name;
        for (char const* c = test_case.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        while (!name.empty() && name.back() == '_')
            name.pop_back();
        return name;
    }
};

#include <ostream>

namespace {

// Shows a table case by its `what` text wherever GoogleTest prints it.
template <class Case>
auto operator<<(std::ostream& os, Case const& c) -> decltype(c.what, os)
{
    return os << c.what;
}

} // namespace
