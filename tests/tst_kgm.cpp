// The energy formula: the cases users rely on, and an independent reference
// (MPFR, emulating each double-precision step and the final float rounding).
#include "floatbits.h"
#include "kgm.h"

#include <QRandomGenerator>
#include <QTest>

#include <mpfr.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

using calc::CalcFailure;

namespace {

// Turns the one expected failure, Overflow, into an empty result, so that it can be compared like
// a value. Another kind of failure ends the whole run, since no input here should cause it.
std::optional<float> tryCompute(float velocity, float weight)
{
    try {
        return calc::computeKgm(velocity, weight);
    } catch (const CalcFailure &failure) {
        if (failure.kind() != CalcFailure::Kind::Overflow)
            qFatal("computeKgm failed with another kind than Overflow");
        return std::nullopt;
    }
}

// Rounds `x` in place to a binary format of `precision` bits with the given
// exponent range (MPFR's convention: values in [2^(emin-1), 2^emax)), nearest-even.
void roundTo(mpfr_t x, int inexact, mpfr_prec_t precision, mpfr_exp_t emin, mpfr_exp_t emax)
{
    // The exponent range is global to MPFR. It is narrowed for this one rounding and opened to the
    // full range again at the end, so that the next operation is not cut short.
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    inexact = mpfr_check_range(x, inexact, MPFR_RNDN);
    // A subnormal keeps fewer bits and is rounded a second time. `inexact` tells which way the
    // first rounding went, so a tie is not rounded twice in the same direction.
    mpfr_subnormalize(x, inexact, MPFR_RNDN);
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    (void)precision;
}

// v * v, then * w, then / 19620, each rounded to a double; then once to float.
std::optional<float> reference(float velocity, float weight)
{
    mpfr_t v, w, d, acc;
    // The argument list ends with a null pointer, and the cast gives it the pointer type a
    // variadic call needs.
    mpfr_inits2(DBL_MANT_DIG, v, w, d, acc, (mpfr_ptr) nullptr);
    mpfr_set_flt(v, velocity, MPFR_RNDN);
    mpfr_set_flt(w, weight, MPFR_RNDN);
    mpfr_set_flt(d, calc::KGM_DIVISOR, MPFR_RNDN);
    // For double this is -1021 - 53 + 1 = -1073, and the smallest value of the range, 2^(emin-1),
    // is then 2^-1074, the smallest subnormal double.
    const mpfr_exp_t dblMin = DBL_MIN_EXP - DBL_MANT_DIG + 1, dblMax = DBL_MAX_EXP;
    roundTo(acc, mpfr_mul(acc, v, v, MPFR_RNDN), DBL_MANT_DIG, dblMin, dblMax);
    roundTo(acc, mpfr_mul(acc, acc, w, MPFR_RNDN), DBL_MANT_DIG, dblMin, dblMax);
    roundTo(acc, mpfr_div(acc, acc, d, MPFR_RNDN), DBL_MANT_DIG, dblMin, dblMax);
    mpfr_t f;
    mpfr_init2(f, FLT_MANT_DIG);
    // Same rule for float: -125 - 24 + 1 = -148, so the smallest value is 2^-149.
    roundTo(f, mpfr_set(f, acc, MPFR_RNDN), FLT_MANT_DIG, FLT_MIN_EXP - FLT_MANT_DIG + 1,
            FLT_MAX_EXP);
    // Stays empty when the rounded value is infinite, which stands for Overflow.
    std::optional<float> result;
    if (mpfr_number_p(f))
        result = mpfr_get_flt(f, MPFR_RNDN);
    mpfr_clears(v, w, d, acc, f, (mpfr_ptr) nullptr);
    return result;
}

QString describe(const std::optional<float> &energy)
{
    return energy ? floatBits(*energy) : QStringLiteral("Overflow");
}

} // namespace

class TestKgm : public QObject
{
    Q_OBJECT

private slots:
    void energy_data();
    void energy();
    void matchesReference();
    void ignoresFlagsRaisedBefore();
};

void TestKgm::energy_data()
{
    QTest::addColumn<float>("velocity");
    QTest::addColumn<float>("weight");
    QTest::addColumn<bool>("good");
    QTest::addColumn<float>("energy");

    QTest::newRow("1 m/s, 19620 g is exactly 1") << 1.0f << 19620.0f << true << 1.0f;
    QTest::newRow("200 m/s, 0.5 g") << 200.0f << 0.5f << true << 0x1.04f54cp+0f;
    QTest::newRow("negative velocity, same energy") << -200.0f << 0.5f << true << 0x1.04f54cp+0f;
    QTest::newRow("negative weight, negative energy") << 200.0f << -0.5f << true << -0x1.04f54cp+0f;
    QTest::newRow("zero velocity") << 0.0f << 7.0f << true << 0.0f;
    QTest::newRow("zero velocity, negative weight: negative zero") << 0.0f << -7.0f << true << -0.0f;
    QTest::newRow("zero weight") << 300.0f << 0.0f << true << 0.0f;
    // 1e42 / 19620 is about 5.1e37, still below the largest float of about 3.4e38. The next row's
    // 1e44 / 19620, about 5.1e39, is not.
    QTest::newRow("1e21 m/s, 1 g") << 1e21f << 1.0f << true << 0x1.32c142p+125f;
    QTest::newRow("1e22 m/s, 1 g overflows float, not double") << 1e22f << 1.0f << false << 0.0f;
    QTest::newRow("negative overflow") << 1e22f << -1.0f << false << 0.0f;
    QTest::newRow("largest inputs") << FLT_MAX << FLT_MAX << false << 0.0f;
    // 2^-120 / 19620 is about 1.67 * 2^-135, below the smallest normal float, 2^-126, but not yet
    // zero.
    QTest::newRow("tiny energy becomes subnormal")
        << 0x1p-60f << 1.0f << true << 0x1.ab8cp-135f;
    QTest::newRow("tinier energy becomes zero") << 0x1p-149f << 0x1p-149f << true << 0.0f;
}

void TestKgm::energy()
{
    QFETCH(float, velocity);
    QFETCH(float, weight);
    QFETCH(bool, good);
    QFETCH(float, energy);
    const std::optional<float> computed = tryCompute(velocity, weight);
    QCOMPARE(computed.has_value(), good);
    // Compared by bits, since QCOMPARE allows floats a small difference and == takes 0 and -0 as
    // equal.
    if (good)
        QCOMPARE(floatBits(*computed), floatBits(energy));
}

void TestKgm::matchesReference()
{
    QList<float> values;
    for (float edge : {0.0f, -0.0f, 1.0f, -1.0f, FLT_MAX, -FLT_MAX, FLT_MIN, 0x1p-149f, 19620.0f,
                       1e21f, 1e22f, 0x1.2a05f2p+70f, 0x1.fffffep+63f})
        values << edge;
    // A fixed seed gives the same values on each run, so a mismatch can be repeated.
    QRandomGenerator random(42);
    // Raw bit patterns cover every exponent; "ordinary" values (1e-3..1e4) the
    // inputs people type.
    while (values.size() < 200000) {
        // Infinities and NaNs are dropped; the reference is only asked about finite inputs.
        const float f = std::bit_cast<float>(random.generate());
        if (std::isfinite(f))
            values << f;
        values << float(std::pow(10.0, random.bounded(7.0) - 3.0));
    }
    for (qsizetype i = 0; i + 1 < values.size(); i += 1) {
        // Each velocity meets its neighbour and a value from elsewhere in the list, about 400,000
        // pairs in all.
        for (float weight : {values[i + 1], values[(i * 7919) % values.size()]}) {
            const float velocity = values[i];
            const std::optional<float> want = reference(velocity, weight);
            const std::optional<float> got = tryCompute(velocity, weight);
            const bool same = want.has_value() == got.has_value()
                && (!want || std::bit_cast<quint32>(*want) == std::bit_cast<quint32>(*got));
            if (!same)
                QFAIL(qPrintable(QStringLiteral("v=%1 w=%2: want %3, got %4")
                                     .arg(floatBits(velocity), floatBits(weight), describe(want),
                                          describe(got))));
        }
    }
}

void TestKgm::ignoresFlagsRaisedBefore()
{
    // These flags stay set until cleared. A calculation that read them without clearing them first
    // would take this old overflow for its own.
    std::feraiseexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
    QCOMPARE(floatBits(calc::computeKgm(200.0f, 0.5f)), floatBits(0x1.04f54cp+0f));
    // Leaves no raised flags behind for whatever runs next.
    std::feclearexcept(FE_ALL_EXCEPT);
}

QTEST_GUILESS_MAIN(TestKgm)
#include "tst_kgm.moc"
