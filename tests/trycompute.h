// The energy formula as the energy tests call it: the energy, or nullopt for
// an Overflow. A failure of any other kind is a fault, and goes on up, for
// the test framework to report with its description.
#pragma once

#include "kgm.h"

#include <optional>

inline std::optional<float> tryCompute(float velocity, float weight)
{
    try {
        return calc::computeKgm(velocity, weight);
    } catch (const calc::CalcFailure &failure) {
        if (failure.kind() != calc::CalcFailure::Kind::Overflow)
            throw;
        return std::nullopt;
    }
}
