// The result display: a label in a field's colours that shows the energy
// whole, shrinking its font when it must, and offers it to copy.
#pragma once

#include <QFont>
#include <QLabel>

class QAction;
class QMenu;

namespace ui::qt {

class ResultDisplay : public QLabel
{
    Q_OBJECT

public:
    // `font` is the result font at the largest size a result is drawn in,
    // in a window laid out at `dpi` (layoutDpi).
    ResultDisplay(const QFont &font, int dpi, QWidget *parent);

    // Shows `text` in the largest size at which it fits; Copia copies it.
    void setResult(const QString &text);
    // Opens the display's menu as the keyboard asks for it.
    void openMenuFromKeyboard();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QFont fontAt(double points) const;

    QFont m_font;
    int m_dpi;
    QAction *m_copy;
    QMenu *m_menu;
};

} // namespace ui::qt
