#include "application_title.h"

#include <QFile>
#include <QString>

std::string ApplicationTitle(const std::string& executablePath)
{
    std::string name = executablePath.substr(executablePath.rfind('/') + 1);
    name = name.substr(0, name.find('.'));

    // The name is in the file system's encoding; the first character may take several units.
    const QString decoded = QFile::decodeName(QByteArray::fromStdString(name));
    if (decoded.isEmpty())
        return {};
    const qsizetype first = decoded.at(0).isHighSurrogate() && decoded.size() > 1 ? 2 : 1;
    return (decoded.left(first) + decoded.mid(first).toLower()).toStdString();
}
