// Exact float comparison for tests: QCOMPARE on floats is fuzzy, and a
// conversion that is one bit off, or loses the sign of zero, is wrong.
#pragma once

#include <QString>

#include <bit>
#include <cstdint>
#include <cstdio>

inline QString floatBits(float f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a (0x%08x)", double(f), std::bit_cast<std::uint32_t>(f));
    return QString::fromLatin1(text);
}
