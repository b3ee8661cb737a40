// libFuzzer target: the whole calculate path on an offscreen window. Two
// UTF-16 texts (split at the first U+0000) go into the fields and CALCOLA is
// clicked; a failure must be NotANumber or Overflow and leave the result
// display as it was, a success must show the energy of what was typed.
#include "Form1.h"
#include "../formfixture.h"
#include "check.h"
#include "kgm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

using calc::CalcFailure;

namespace {

std::optional<CalcFailure> reported;

ui::Form1 *form = nullptr;

} // namespace

// The application and the window are made once, before the first input, so
// that what they allocate is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    check(formfixture::pinLocale(QStringLiteral("it_IT")), "the it_IT locale did not take");
    new QApplication(*argc, *argv);
    form = new ui::Form1([](QWidget &, const CalcFailure &failure) { reported = failure; });
    form->show();
    QApplication::processEvents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    ui::Form1 &window = *form;
    QString both(size / 2, Qt::Uninitialized);
    std::memcpy(both.data(), data, size_t(both.size()) * 2);
    const qsizetype split = both.indexOf(QChar(0));
    const QString velocity = split < 0 ? both : both.left(split);
    const QString weight = split < 0 ? QString() : both.mid(split + 1);

    QLabel *display = formfixture::label(window, "centimetri1");
    formfixture::field(window, "gradi1")->setText(velocity);
    formfixture::field(window, "centimetri2")->setText(weight);
    const QString before = display->text();
    reported.reset();
    formfixture::button(window)->click();

    // The fields keep what was put in them, whole.
    check(formfixture::field(window, "gradi1")->text() == velocity, "the velocity field changed");
    check(formfixture::field(window, "centimetri2")->text() == weight,
          "the weight field changed");
    if (reported) {
        check(reported->kind() != CalcFailure::Kind::ControlAccess, "a ControlAccess failure");
        check(display->text() == before, "a failure changed the result display");
        check(!std::strchr(reported->what(), '\n'), "a description of several lines");
        return 0;
    }
    // Success: the display shows the energy of what was typed, and reads back.
    const float energy = calc::computeKgm(calc::parseNumber(velocity.toStdU16String()),
                                         calc::parseNumber(weight.toStdU16String()));
    check(display->text() == QString::fromStdU16String(calc::formatNumber(energy)),
          "the display shows another energy");
    return 0;
}
