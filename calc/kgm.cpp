// The energy formula and the failure record.
#include "kgm.h"

#include <cmath>
#include <limits>

namespace calc {

namespace {

QString controlWords(CalcFailure::Control control)
{
    return control == CalcFailure::Control::TextField ? QStringLiteral("del campo di testo")
                                                      : QStringLiteral("dell'etichetta");
}

QString operationWords(CalcFailure::Operation operation)
{
    return operation == CalcFailure::Operation::ReadText ? QStringLiteral("leggere il testo")
                                                         : QStringLiteral("impostare il testo");
}

} // namespace

CalcFailure::CalcFailure(Kind kind, const QString &description)
    : m_kind(kind), m_what(description.toStdString())
{
}

CalcFailure::CalcFailure(int platformCode, Control control, Operation operation,
                         const QString &controlName)
    : m_kind(Kind::ControlAccess),
      m_what(QStringLiteral("Impossibile %1 %2 %3 (codice %4).")
                 .arg(operationWords(operation), controlWords(control),
                      quoteForMessage(controlName), QString::number(platformCode))
                 .toStdString()),
      m_code(platformCode), m_control(control), m_operation(operation)
{
}

float computeKgm(float velocity, float weight)
{
    // Each step at double precision, in this order; v * v is exact in a double.
    const double squared = double(velocity) * double(velocity);
    const double product = squared * double(weight);
    const double quotient = product / double(KGM_DIVISOR);
    // The one rounding to float. The range test reads the value, not the FP
    // flags: the compiler may move the conversion past a flag test, and flags
    // raised before this call must not matter.
    const float energy = static_cast<float>(quotient);
    if (!std::isfinite(energy)) {
        throw CalcFailure(CalcFailure::Kind::Overflow,
                          QStringLiteral("L'energia per velocit\u00e0 %1 e peso %2 \u00e8 fuori "
                                         "dall'intervallo %3.")
                              .arg(formatNumber(velocity), formatNumber(weight),
                                   representableRange()));
    }
    return energy;
}

QString representableRange()
{
    const float max = std::numeric_limits<float>::max();
    return QStringLiteral("dei numeri rappresentabili, da %1 a %2")
        .arg(formatNumber(-max), formatNumber(max));
}

QString quoteForMessage(const QString &text)
{
    constexpr qsizetype kMaxShown = 40;
    constexpr qsizetype kKept = 30;
    QString shown = text;
    if (shown.size() > kMaxShown) {
        qsizetype cut = kKept;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QChar(0x2026)
                + QStringLiteral(" (%1 caratteri)").arg(text.size());
    }
    // Line breaks, tabs and bidi controls in pasted text would break the
    // message into lines or reorder it: show them as replacement marks.
    for (QChar &c : shown) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = QChar::ReplacementCharacter;
            break;
        default:
            break;
        }
    }
    return QChar(0x201c) + shown + QChar(0x201d);
}

} // namespace calc
