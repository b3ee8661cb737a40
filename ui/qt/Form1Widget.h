// VARDOSA's one window in Qt Widgets: the table's controls as widgets, and
// the four toolkit operations that Form1's decisions are carried out with.
#pragma once

#include "Form1.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace ui::qt {

class Form1Widget : public QWidget, public ui::FormView
{
    Q_OBJECT

public:
    // Shows a message owned by `window`; returns once the user has read it.
    using MessageShower =
        std::function<void(QWidget &window, const QString &title, const QString &text)>;
    // The program's own: a modal warning box, its text plain.
    static void messageBox(QWidget &window, const QString &title, const QString &text);

    // Tests and fuzzers pass a shower that records instead of waiting for a user.
    explicit Form1Widget(MessageShower showMessage = messageBox, QWidget *parent = nullptr);

    // The widget of a row, if it is a `Widget`; else null.
    template <typename Widget = QWidget>
    Widget *control(ControlId id) const
    {
        return qobject_cast<Widget *>(m_controls[std::size_t(id)]);
    }

    std::u16string readText(ControlId field) override;
    void setText(ControlId label, std::u16string_view text) override;
    void showMessage(std::u16string_view title, std::u16string_view text) override;
    void focusAndSelect(ControlId field) override;
    void tellResult(std::u16string_view spoken) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<ControlId> focusedControl() const;
    void addControls();
    void chainFocus();

    std::array<QWidget *, kControlCount> m_controls = {}; // children: the window owns them
    MessageShower m_showMessage;
    int m_dpi; // what the table is laid out at (layoutDpi)
    class Announcer *m_announcer;
};

} // namespace ui::qt
