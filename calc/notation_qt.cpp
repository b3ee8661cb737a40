// The user's number notation in Qt builds: the default QLocale(), read each
// time a conversion runs (tests pin it with QLocale::setDefault).
#include "notation.h"

#include <QLocale>

namespace calc {

namespace {

// Qt keeps the group sizes private; its formatting shows them.
void readGrouping(const QLocale &locale, Notation &n)
{
    QLocale grouped = locale;
    if (grouped.numberOptions() & QLocale::OmitGroupSeparator)
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString separator = grouped.groupSeparator();
    if (separator.isEmpty())
        return;
    // The sizes of the two rightmost groups of a long number, in code points.
    const QString sample = grouped.toString(Q_INT64_C(123456789012345));
    qsizetype right = sample.size();
    int sizes[2] = {0, 0};
    for (int &size : sizes) {
        const qsizetype left = sample.lastIndexOf(separator, right - 1);
        if (left < 0)
            return;
        const qsizetype from = left + separator.size();
        size = int(QStringView(sample).sliced(from, right - from).toUcs4().size());
        right = left;
    }
    n.least = sizes[0];
    n.higher = sizes[1];
    // The fewest digits of the leftmost group: the smallest grouped power of ten.
    qint64 power = 1;
    for (int i = 0; i < n.least; ++i)
        power *= 10;
    for (n.top = 1; n.top < 10 && !grouped.toString(power).contains(separator); ++n.top)
        power *= 10;
}

} // namespace

Notation userNotation()
{
    const QLocale locale;
    Notation n;
    n.point = locale.decimalPoint().toStdU16String();
    n.group = locale.groupSeparator().toStdU16String();
    n.minus = locale.negativeSign().toStdU16String();
    n.plus = locale.positiveSign().toStdU16String();
    n.exponent = locale.exponential().toStdU16String();
    const QList<uint> zero = locale.zeroDigit().toUcs4();
    n.zero = zero.size() == 1 ? char32_t(zero[0]) : U'0';
    n.acceptsGroups = !(locale.numberOptions() & QLocale::RejectGroupSeparator);
    readGrouping(locale, n);
    return n;
}

} // namespace calc
