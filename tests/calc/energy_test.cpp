// The energy formula: the cases users rely on, bit for bit.
#include "testname.h"
#include "floatbits.h"
#include "kgm.h"
#include "trycompute.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Checks tryCompute against a table of velocity and weight pairs, each expecting either an exact
// float or no value. One parameterized test runs once per row, and a separate test repeats a known
// row with floating-point flags already raised.
struct EnergyRow
{
    const char *tag;
    float velocity;
    float weight;
    bool good;
    float energy; // when good
};

// Found by gtest through argument-dependent lookup, so it must stay in the namespace of EnergyRow.
void PrintTo(const EnergyRow &row, std::ostream *os)
{
    *os << row.tag << ": v=" << floatBits(row.velocity) << " w=" << floatBits(row.weight) << " -> "
        << (row.good ? floatBits(row.energy) : std::string("Overflow"));
}

// The rows fit weight * velocity² / 19620: for 1e21 the square, 1e42, is beyond float but the
// quotient, about 5.1e37, fits; for 1e22 the quotient, about 5.1e39, does not.
const EnergyRow kEnergyRows[] = {
    {"v1_w19620_is_exactly_1", 1.0f, 19620.0f, true, 1.0f},
    {"v200_w0_5", 200.0f, 0.5f, true, 0x1.04f54cp+0f},
    {"negative_velocity_same_energy", -200.0f, 0.5f, true, 0x1.04f54cp+0f},
    {"negative_weight_negative_energy", 200.0f, -0.5f, true, -0x1.04f54cp+0f},
    {"zero_velocity", 0.0f, 7.0f, true, 0.0f},
    {"zero_velocity_negative_weight_negative_zero", 0.0f, -7.0f, true, -0.0f},
    {"zero_weight", 300.0f, 0.0f, true, 0.0f},
    {"v1e21_w1", 1e21f, 1.0f, true, 0x1.32c142p+125f},
    {"v1e22_w1_overflows_float_not_double", 1e22f, 1.0f, false, 0.0f},
    {"negative_overflow", 1e22f, -1.0f, false, 0.0f},
    {"largest_inputs", FLT_MAX, FLT_MAX, false, 0.0f},
    {"tiny_energy_becomes_subnormal", 0x1p-60f, 1.0f, true, 0x1.ab8cp-135f},
    {"tinier_energy_becomes_zero", 0x1p-149f, 0x1p-149f, true, 0.0f},
};

class Energy : public testing::TestWithParam<EnergyRow>
{};

TEST_P(Energy, InKilogramMetres)
{
    const EnergyRow &row = GetParam();
    const std::optional<float> computed = tryCompute(row.velocity, row.weight);
    // ASSERT returns on a mismatch, so the dereference below never meets an empty optional.
    ASSERT_EQ(computed.has_value(), row.good) << (computed ? floatBits(*computed) : "Overflow");
    if (row.good) {
        // Comparing the floats with == would let 0.0f pass for -0.0f.
        EXPECT_EQ(floatBits(*computed), floatBits(row.energy));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Energy, testing::ValuesIn(kEnergyRows), ByTag());

// The range test reads the value, not the floating-point flags.
TEST(EnergyFlags, IgnoresFlagsRaisedBefore)
{
    std::feraiseexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
    const std::optional<float> energy = tryCompute(200.0f, 0.5f);
    // Cleared before the assertions, since a failing ASSERT returns and would leave the flags
    // raised for later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_TRUE(energy.has_value());
    EXPECT_EQ(floatBits(*energy), floatBits(0x1.04f54cp+0f));
}

} // namespace
