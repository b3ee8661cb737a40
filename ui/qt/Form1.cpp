/*
 * Builds the window from its description and lets the calculate command reach its controls by
 * name.
 */
#include "Form1.h"

#include "FormDescription.h"
#include "Calculate.h"

#include <QPushButton>

namespace ui {

Form1::Form1(FailureReporter report, QWidget *parent) : QWidget(parent)
{
    buildForm(*this, form1Description());
    // Must follow buildForm, which creates the button dereferenced here.
    bindClick(*findChild<QPushButton *>(QStringLiteral("cmdcalcola")), *this,
              [this] { calculate(*this); }, std::move(report));
}

std::u16string Form1::readText(const char *name)
{
    return ui::readText(*this, name).toStdU16String();
}

void Form1::setText(const char *name, std::u16string_view text)
{
    // Length passed explicitly: a view need not be null-terminated.
    ui::setText(*this, name, QString::fromUtf16(text.data(), qsizetype(text.size())));
}

} // namespace ui
