// The fuzz targets' assertion: a broken invariant is a crash libFuzzer keeps.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}
