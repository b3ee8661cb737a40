// Picture1: the picture at its natural size from the top-left corner,
// clipped to the box, in the drawing made for the screen's pixel ratio.
#pragma once

#include <QLabel>
#include <QString>

namespace ui::qt {

class PictureBox : public QLabel
{
    Q_OBJECT

public:
    // `file` is the picture as drawn for 100%, a Qt resource, shown in a
    // window laid out at `dpi` (layoutDpi).
    PictureBox(const QString &file, int dpi, QWidget *parent);

protected:
    bool event(QEvent *event) override;

private:
    void showDrawingForRatio();

    QString m_file;
    int m_dpi;
    bool m_followsScreen = false;
};

} // namespace ui::qt
