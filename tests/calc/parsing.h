// What the conversion tests share: parseNumber's outcome as a value (a
// value or the kind of its failure), the next float up, and a sample of
// floats over the whole range.
#pragma once

#include "kgm.h"
#include "notation.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

// What parseNumber made of a text: a value or the kind of its failure.
struct Parsed
{
    std::optional<float> value;
    calc::CalcFailure::Kind kind = calc::CalcFailure::Kind::NotANumber;
};

inline Parsed tryParse(std::u16string_view text, const calc::Notation &notation)
{
    try {
        return {calc::parseNumber(text, notation), {}};
    } catch (const calc::CalcFailure &failure) {
        return {std::nullopt, failure.kind()};
    }
}

// In the user's notation, as the program reads a field.
inline Parsed tryParse(std::u16string_view text)
{
    try {
        return {calc::parseNumber(text), {}};
    } catch (const calc::CalcFailure &failure) {
        return {std::nullopt, failure.kind()};
    }
}

inline float nextUp(float f) { return std::nextafter(f, std::numeric_limits<float>::infinity()); }

// Random floats over the whole range (every exponent, subnormals, both
// signs), plus the edges of each binade; the same ones for the same seed.
inline std::vector<float> sampleFloats(std::size_t count, std::uint32_t seed)
{
    std::vector<float> out;
    out.reserve(count);
    for (float edge : {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, 0x1p-149f, -0x1p-149f, 1.0f,
                       nextUp(1.0f), 0x1.fffffep-127f})
        out.push_back(edge);
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        out.push_back(std::bit_cast<float>(exponent << 23));
        out.push_back(std::bit_cast<float>((exponent << 23) | 0x7fffffu));
    }
    std::mt19937 random(seed);
    while (out.size() < count) {
        const float f = std::bit_cast<float>(std::uint32_t(random()));
        if (std::isfinite(f))
            out.push_back(f);
    }
    return out;
}
