// The thin layer over Qt Widgets: it turns the window's description into
// widgets and offers the few operations the calculate command needs.
#pragma once

#include "FormDescription.h"
#include "FailureText.h"
#include "kgm.h"

#include <QString>

#include <functional>

class QWidget;
class QAbstractButton;

namespace ui {

// Gives `window` the caption, fixed client size and controls of `form`.
void buildForm(QWidget &window, const Form &form);

// The whole current text of the text field `name`.
QString readText(QWidget &window, const char *name);
// Shows `text` in the label `name`, shrunk to fit if it is a result display.
void setText(QWidget &window, const char *name, const QString &text);

// A modal message box titled with the program's name.
void reportFailure(QWidget &window, const calc::CalcFailure &failure);

using FailureReporter = std::function<void(QWidget &, const calc::CalcFailure &)>;

// Runs `command` on each click of `button`; a CalcFailure it throws is passed
// to `report` with `window` (exceptions must not cross Qt's event loop), and
// then, whatever the reporter, the field it names takes the focus with its
// text selected.
void bindClick(QAbstractButton &button, QWidget &window, std::function<void()> command,
               FailureReporter report = reportFailure);

} // namespace ui
