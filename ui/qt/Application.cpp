#include "Application.h"

#include <QGuiApplication>

namespace ui {

void describeApplication()
{
    // Both come from the CMake project, the one place the version is set.
    QCoreApplication::setApplicationName(QStringLiteral("VARDOSA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARDOSA_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(QStringLiteral(VARDOSA_APP_ID));
}

} // namespace ui
