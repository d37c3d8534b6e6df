#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A test's name made of the text `what`: letters and digits kept, every
// other run of characters turned into one underscore.
inline std::string case_name(std::string const& what)
{
    std::string name;
    for (char const c : what) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// Names a table case after its `what` text.
struct CaseName {
    template <class Case>
    std::string operator()(testing::TestParamInfo<Case> const& test_case) const
    {
        return case_name(test_case.param.what);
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
