#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui::qt {

namespace {

// Qt gives a plain widget no role of its own; this one is a notification.
QAccessibleInterface *notificationFor(const QString &className, QObject *object)
{
    if (className != QLatin1String(Announcer::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
}

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(notificationFor);
        return true;
    }();
    static_cast<void>(installed);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::tell(const QString &text)
{
    setAccessibleName(text);
    hide();
    show();
}

} // namespace ui::qt
