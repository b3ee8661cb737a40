// A table row's tag as a GoogleTest name, which takes letters, digits and
// underscores only; every table of cases names its rows so.
#pragma once

#include <cctype>
#include <string>

inline std::string testName(const char *tag)
{
    std::string name;
    for (const char *p = tag; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// The name generator of a parameterised test whose rows carry a tag:
// INSTANTIATE_TEST_SUITE_P(Rows, Suite, values, ByTag()).
struct ByTag
{
    template <class Info>
    std::string operator()(const Info &info) const
    {
        return testName(info.param.tag);
    }
};

// The same for a table of the window's controls, by the control's name.
struct ByControlName
{
    template <class Info>
    std::string operator()(const Info &info) const
    {
        return testName(info.param.name);
    }
};
