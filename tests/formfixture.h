// What the window's tests and fuzzer share: the number locale pinned, the
// window's controls found as the world finds them (by their object names),
// and a record of the messages the window showed.
#pragma once

#include "Form1Widget.h"
#include "pinlocale.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QPushButton>

#include <memory>

namespace formfixture {

// The window's direct child with the object name `name`, if it is a `Widget`.
template <typename Widget = QWidget>
Widget *find(QWidget &window, const char *name)
{
    return window.findChild<Widget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}
inline QLineEdit *field(QWidget &window, const char *name) { return find<QLineEdit>(window, name); }
inline QLabel *label(QWidget &window, const char *name) { return find<QLabel>(window, name); }
inline QPushButton *button(QWidget &window) { return find<QPushButton>(window, "cmdcalcola"); }

// A message as the window showed it.
struct Shown
{
    QString title, text;
    bool operator==(const Shown &) const = default;
};

// A message shower that only records, for a window no user answers.
inline ui::qt::Form1Widget::MessageShower recordInto(QList<Shown> &shown)
{
    return [&shown](QWidget &, const QString &title, const QString &text) {
        shown.append({title, text});
    };
}

// One window per test function: opened in init(), shown, in the locale given;
// closed in cleanup(), which puts the C locale back.
class FormFixture
{
public:
    // False when the locale did not take; the window is then not made.
    bool open(const QString &locale,
              ui::qt::Form1Widget::MessageShower show = ui::qt::Form1Widget::messageBox)
    {
        if (!pinLocale(locale))
            return false;
        m_form = std::make_unique<ui::qt::Form1Widget>(std::move(show));
        m_form->show();
        return true;
    }
    void close()
    {
        m_form.reset();
        QLocale::setDefault(QLocale::c());
    }

    ui::qt::Form1Widget &window() { return *m_form; }
    QLineEdit *field(const char *name) { return formfixture::field(*m_form, name); }
    QLabel *label(const char *name) { return formfixture::label(*m_form, name); }
    QPushButton *button() { return formfixture::button(*m_form); }

private:
    std::unique_ptr<ui::qt::Form1Widget> m_form;
};

} // namespace formfixture
