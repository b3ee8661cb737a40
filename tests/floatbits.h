// Exact float comparison for tests: "%a (0x%08x)", the value readable
// and its bits, so that one bit off or the sign of a zero shows.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string floatBits(float f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a (0x%08x)", double(f),
                  unsigned(std::bit_cast<std::uint32_t>(f)));
    return text;
}
