// VARDOSA's one window in Qt: two entry fields, the CALCOLA button and the result.
#pragma once

#include "FormControls.h"
#include "Toolkit.h"

#include <QWidget>

namespace ui {

class Form1 : public QWidget, public FormControls
{
public:
    // `report` shows a failure of the calculate command; the program uses the
    // message box, tests and fuzzers record instead.
    explicit Form1(FailureReporter report = reportFailure, QWidget *parent = nullptr);

    std::u16string readText(const char *name) override;
    void setText(const char *name, std::u16string_view text) override;
};

} // namespace ui
