// The number locale a Qt test runs in, pinned where it starts.
#pragma once

#include <QLocale>
#include <QString>

// Makes `name` ("it_IT", or "C") the locale numbers are read and written in,
// and says whether it took: for a name it does not know QLocale quietly gives
// another locale, and the notation checked would then not be the one meant.
inline bool pinLocale(const QString &name)
{
    QLocale::setDefault(name == u"C" ? QLocale::c() : QLocale(name));
    return QLocale().name() == name;
}
