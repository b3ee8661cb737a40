/*
 * Gives Qt the application's name, version and desktop file name, and loads the Italian catalogue
 * for Qt's own texts.
 */
#include "Application.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui::qt {

void describeApplication()
{
    // Both come from the CMake project, the one place the version is set.
    QCoreApplication::setApplicationName(QStringLiteral("VARDOSA"));
    // QStringLiteral accepts only a string literal, so the macro must expand to a quoted one.
    QCoreApplication::setApplicationVersion(QStringLiteral(VARDOSA_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(QStringLiteral(VARDOSA_APP_ID));
}

bool installItalianTranslation(QTranslator &translator)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator.load(QStringLiteral("qtbase_it"), dir)) {
        qWarning("VARDOSA: Qt's Italian translation (qtbase_it.qm) is not in %s; "
                 "Qt's own texts will be in English",
                 qPrintable(dir));
        return false;
    }
    // Qt takes no ownership, so the caller must keep the translator alive.
    QCoreApplication::installTranslator(&translator);
    return true;
}

} // namespace ui::qt
