#include "Form1.h"

#include "FormDescription.h"
#include "calculate.h"

#include <QPushButton>

Form1::Form1(ui::FailureReporter report, QWidget *parent) : QWidget(parent)
{
    ui::buildForm(*this, ui::form1Description());
    ui::bindClick(*findChild<QPushButton *>(QStringLiteral("cmdcalcola")), *this,
                  [this] { ui::calculate(*this); }, std::move(report));
}
