// libFuzzer target: the whole calculate path on an offscreen window. Two
// UTF-16 texts (split at the first U+0000) go into the fields and CALCOLA is
// clicked; a failure must be a message about what was typed, not about the
// window, and leave the result display as it was; a success must show the
// energy of what was typed.
#include "Form1Widget.h"
#include "../formfixture.h"
#include "check.h"
#include "kgm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <cstring>

using ui::ControlId;

namespace {

QList<formfixture::Shown> shown;

ui::qt::Form1Widget *form = nullptr;

} // namespace

// The application and the window are made once, before the first input, so
// that what they allocate is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    check(pinLocale(QStringLiteral("it_IT")), "the it_IT locale did not take");
    new QApplication(*argc, *argv);
    form = new ui::qt::Form1Widget(formfixture::recordInto(shown));
    form->show();
    QApplication::processEvents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    QString both(size / 2, Qt::Uninitialized);
    std::memcpy(both.data(), data, size_t(both.size()) * 2);
    const qsizetype split = both.indexOf(QChar(0));
    const QString velocity = split < 0 ? both : both.left(split);
    const QString weight = split < 0 ? QString() : both.mid(split + 1);

    QLineEdit *velocityField = form->control<QLineEdit>(ControlId::Velocity);
    QLineEdit *weightField = form->control<QLineEdit>(ControlId::Weight);
    QLabel *display = form->control<QLabel>(ControlId::Result);
    velocityField->setText(velocity);
    weightField->setText(weight);
    const QString before = display->text();
    shown.clear();
    form->control<QPushButton>(ControlId::Calculate)->click();

    // The fields keep what was put in them, whole.
    check(velocityField->text() == velocity, "the velocity field changed");
    check(weightField->text() == weight, "the weight field changed");
    if (!shown.isEmpty()) {
        check(shown.size() == 1, "more than one message for a click");
        const QString &text = shown[0].text;
        check(shown[0].title == QStringLiteral("VARDOSA"), "a message with another title");
        check(!text.startsWith(QStringLiteral("Errore interno")), "a failure to reach a control");
        check(display->text() == before, "a failure changed the result display");
        // A headline, a blank line and a description of one line.
        check(text.count(u'\n') == 2 && text.indexOf(QStringLiteral("\n\n")) > 0,
              "a description of several lines");
        return 0;
    }
    // Success: the display shows the energy of what was typed, and reads back.
    const float energy = calc::computeKgm(calc::parseNumber(velocity.toStdU16String()),
                                          calc::parseNumber(weight.toStdU16String()));
    check(display->text() == QString::fromStdU16String(calc::formatNumber(energy)),
          "the display shows another energy");
    return 0;
}
