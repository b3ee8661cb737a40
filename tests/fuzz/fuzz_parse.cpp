// libFuzzer target: parseNumber on arbitrary UTF-16 text in a locale chosen by
// the input's first byte. It returns a finite float that formats and reads
// back unchanged, or fails with NotANumber or Overflow in one short line of
// well-formed UTF-8.
#include "check.h"
#include "kgm.h"
#include "utf.h"

#include <QLocale>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using calc::CalcFailure;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    static const QList<QLocale> locales = [] {
        QList<QLocale> all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                      QLocale::AnyTerritory);
        all.prepend(QLocale(QStringLiteral("it_IT"))); // the program's own, most often
        return all;
    }();
    if (size == 0)
        return 0;
    QLocale::setDefault(locales[data[0] % locales.size()]);
    QString text((size - 1) / 2, Qt::Uninitialized);
    std::memcpy(text.data(), data + 1, size_t(text.size()) * 2);

    try {
        const float value = calc::parseNumber(text.toStdU16String());
        check(std::isfinite(value), "parseNumber returned infinity or NaN");
        const float again = calc::parseNumber(calc::formatNumber(value));
        check(std::bit_cast<std::uint32_t>(again) == std::bit_cast<std::uint32_t>(value),
              "formatNumber did not read back as the same float");
    } catch (const CalcFailure &failure) {
        check(failure.kind() != CalcFailure::Kind::ControlAccess, "a ControlAccess failure");
        check(std::strlen(failure.what()) < 400, "a long description");
        check(!std::strchr(failure.what(), '\n'), "a description of several lines");
        // Decoding and encoding again changes only malformed UTF-8.
        const std::string what = failure.what();
        check(calc::utf::toUtf8(calc::utf::toUtf16(what)) == what,
              "a description in malformed UTF-8");
    }
    return 0;
}
