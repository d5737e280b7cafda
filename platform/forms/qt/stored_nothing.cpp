#include "stored_nothing.h"

#include <QSettings>

void StoreNoToolkitSettings()
{
    // Below a device no folder can be made, by root either: every write fails silently and
    // leaves no file, not even a temporary one, and every read finds nothing stored.
    const QString nowhere = QStringLiteral("/dev/null/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}
