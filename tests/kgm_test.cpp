// The energy formula against an independent reference: MPFR, emulating each
// double-precision step and the final float rounding. (The cases users rely
// on are the table in calc/energy_test.cpp.)
#include "floatbits.h"
#include "kgm.h"
#include "trycompute.h"

#include <QRandomGenerator>
#include <QTest>

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <optional>

namespace {

// Rounds `x` in place to its precision with the given exponent range (MPFR's
// convention: values in [2^(emin-1), 2^emax)), nearest-even, subnormals included.
void roundTo(mpfr_t x, int inexact, mpfr_exp_t emin, mpfr_exp_t emax)
{
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    inexact = mpfr_check_range(x, inexact, MPFR_RNDN);
    mpfr_subnormalize(x, inexact, MPFR_RNDN);
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

// v * v, then * w, then / 19620, each rounded to a double; then once to float.
std::optional<float> reference(float velocity, float weight)
{
    mpfr_t v, w, d, acc;
    mpfr_inits2(DBL_MANT_DIG, v, w, d, acc, (mpfr_ptr) nullptr);
    mpfr_set_flt(v, velocity, MPFR_RNDN);
    mpfr_set_flt(w, weight, MPFR_RNDN);
    mpfr_set_flt(d, calc::KGM_DIVISOR, MPFR_RNDN);
    const mpfr_exp_t dblMin = DBL_MIN_EXP - DBL_MANT_DIG + 1, dblMax = DBL_MAX_EXP;
    roundTo(acc, mpfr_mul(acc, v, v, MPFR_RNDN), dblMin, dblMax);
    roundTo(acc, mpfr_mul(acc, acc, w, MPFR_RNDN), dblMin, dblMax);
    roundTo(acc, mpfr_div(acc, acc, d, MPFR_RNDN), dblMin, dblMax);
    mpfr_t f;
    mpfr_init2(f, FLT_MANT_DIG);
    roundTo(f, mpfr_set(f, acc, MPFR_RNDN), FLT_MIN_EXP - FLT_MANT_DIG + 1, FLT_MAX_EXP);
    std::optional<float> result;
    if (mpfr_number_p(f))
        result = mpfr_get_flt(f, MPFR_RNDN);
    mpfr_clears(v, w, d, acc, f, (mpfr_ptr) nullptr);
    return result;
}

QString describe(const std::optional<float> &energy)
{
    return energy ? QString::fromStdString(floatBits(*energy)) : QStringLiteral("Overflow");
}

} // namespace

class TestKgm : public QObject
{
    Q_OBJECT

private slots:
    void matchesReference();
};

void TestKgm::matchesReference()
{
    QList<float> values;
    for (float edge : {0.0f, -0.0f, 1.0f, -1.0f, FLT_MAX, -FLT_MAX, FLT_MIN, 0x1p-149f, 19620.0f,
                       1e21f, 1e22f, 0x1.2a05f2p+70f, 0x1.fffffep+63f})
        values << edge;
    QRandomGenerator random(42);
    // Raw bit patterns cover every exponent; "ordinary" values (1e-3..1e4) the
    // inputs people type.
    while (values.size() < 200000) {
        const float f = std::bit_cast<float>(random.generate());
        if (std::isfinite(f))
            values << f;
        values << float(std::pow(10.0, random.bounded(7.0) - 3.0));
    }
    for (qsizetype i = 0; i + 1 < values.size(); i += 1) {
        for (float weight : {values[i + 1], values[(i * 7919) % values.size()]}) {
            const float velocity = values[i];
            const std::optional<float> want = reference(velocity, weight);
            const std::optional<float> got = tryCompute(velocity, weight);
            const bool same =
                want.has_value() == got.has_value()
                && (!want || std::bit_cast<quint32>(*want) == std::bit_cast<quint32>(*got));
            if (!same)
                QFAIL(qPrintable(QStringLiteral("v=%1 w=%2: want %3, got %4")
                                     .arg(QString::fromStdString(floatBits(velocity)),
                                          QString::fromStdString(floatBits(weight)), describe(want),
                                          describe(got))));
        }
    }
}

QTEST_GUILESS_MAIN(TestKgm)
#include "kgm_test.moc"
