#pragma once

#include <QByteArrayView>
#include <QString>
#include <string>

// Program texts are bytes in the locale's encoding (file names among them); Qt shows QStrings.
inline QString NativeText(const std::string& text)
{
    return QString::fromLocal8Bit(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}
