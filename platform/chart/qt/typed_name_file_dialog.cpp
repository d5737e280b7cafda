/*
 * Accepts a save dialog on the text in its name field, made into one path by TypedFileName,
 * instead of the toolkit's own reading of that text.
 */
#include "typed_name_file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

QString TypedFileName(const QString& typed, const QString& folder, const QString& defaultSuffix)
{
    QString name = typed;
    if (name == u'~' || name.startsWith(QLatin1String("~/")))
        name.replace(0, 1, QDir::homePath());
    else if (QDir::isRelativePath(name))
        name = QDir(folder).filePath(name);
    const QFileInfo file(name);
    // A dot anywhere in the last part counts as an extension, so "plot.v2" stays as it is while
    // "plot" with suffix "png" becomes "plot.png".
    if (!defaultSuffix.isEmpty() && !file.fileName().contains(u'.') && !file.isDir())
        name += u'.' + defaultSuffix;
    return name;
}

void TypedNameFileDialog::accept()
{
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || !field->isVisible() || field->text().isEmpty()) {
        QFileDialog::accept();
        return;
    }
    const QString name = TypedFileName(field->text(), directory().absolutePath(), defaultSuffix());
    const QFileInfo file(name);
    if (file.isDir()) {
        setDirectory(file.absoluteFilePath());
        field->clear();
        return;
    }
    const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName());
    if (file.exists()
        && QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    typedFile_ = name;
    // Goes past QFileDialog::accept(), which would parse the field again; typedFile_ is set first
    // so that the caller finds it once exec() returns.
    QDialog::accept();
}
