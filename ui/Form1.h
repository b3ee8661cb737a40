// VARDOSA's one window: two entry fields, the CALCOLA button and the result.
#pragma once

#include "Toolkit.h"

#include <QWidget>

class Form1 : public QWidget
{
public:
    // `report` shows a failure of the calculate command; the program uses the
    // message box, tests and fuzzers record instead.
    explicit Form1(ui::FailureReporter report = ui::reportFailure, QWidget *parent = nullptr);
};
