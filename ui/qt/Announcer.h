// Tells a screen reader a text as it appears, wherever the focus is: a
// notification, which Orca speaks as it shows.
#pragma once

#include <QString>
#include <QWidget>

namespace ui::qt {

// A child of the window with no size, so it shows nothing on the screen;
// to a screen reader, a notification named by the last text told.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    // Shown again at each text, the same one again included: a screen
    // reader speaks a notification each time it shows.
    void tell(const QString &text);
};

} // namespace ui::qt
