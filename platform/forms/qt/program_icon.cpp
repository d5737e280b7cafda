#include "program_icon.h"

#include <QDir>

QIcon ProgramIcon()
{
    // Every size is drawn for itself, so the icon stays sharp where Qt would scale one picture.
    QIcon icon;
    const QDir pictures(QStringLiteral(":/icons"));
    for (const QString& name : pictures.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(pictures.filePath(name));
    return icon;
}
