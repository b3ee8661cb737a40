// What the window's tests and fuzzer share: the number locale pinned, and the
// window with its controls found by their names in the table.
#pragma once

#include "Form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <memory>

namespace formfixture {

// Makes `name` ("it_IT", or "C") the locale numbers are read and written in,
// and says whether it took: for a name it does not know QLocale quietly gives
// another locale, and the notation checked would then not be the one meant.
inline bool pinLocale(const QString &name)
{
    QLocale::setDefault(name == u"C" ? QLocale::c() : QLocale(name));
    return QLocale().name() == name;
}

// The controls, direct children of the window as the calculate command finds them.
inline QLineEdit *field(QWidget &window, const char *name)
{
    return window.findChild<QLineEdit *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}
inline QLabel *label(QWidget &window, const char *name)
{
    return window.findChild<QLabel *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}
inline QPushButton *button(QWidget &window)
{
    return window.findChild<QPushButton *>(QStringLiteral("cmdcalcola"),
                                           Qt::FindDirectChildrenOnly);
}

// One window per test function: opened in init(), shown, in the locale given;
// closed in cleanup(), which puts the C locale back.
class FormFixture
{
public:
    // False when the locale did not take; the window is then not made.
    bool open(const QString &locale, ui::FailureReporter report = ui::reportFailure)
    {
        if (!pinLocale(locale))
            return false;
        m_form = std::make_unique<ui::Form1>(std::move(report));
        m_form->show();
        return true;
    }
    void close()
    {
        m_form.reset();
        QLocale::setDefault(QLocale::c());
    }

    ui::Form1 &window() { return *m_form; }
    QLineEdit *field(const char *name) { return formfixture::field(*m_form, name); }
    QLabel *label(const char *name) { return formfixture::label(*m_form, name); }
    QPushButton *button() { return formfixture::button(*m_form); }

private:
    std::unique_ptr<ui::Form1> m_form;
};

} // namespace formfixture
