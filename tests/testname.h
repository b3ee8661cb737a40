// A table row's tag as a GoogleTest name, which takes letters, digits and
// underscores only.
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
