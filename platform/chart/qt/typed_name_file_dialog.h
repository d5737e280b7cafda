#pragma once

#include <QFileDialog>
#include <QString>

#include <optional>

// The file that a name typed in a file dialog showing folder names, the name taken as typed:
// quotes, dollars and backquotes are characters of it. A name that is not absolute is in the
// folder; a leading "~" is the home folder, as everywhere the dialog takes names. A name without
// an extension gets defaultSuffix's (when not empty) unless it names a folder.
QString TypedFileName(const QString& typed, const QString& folder, const QString& defaultSuffix);

// A save dialog whose Save takes the name typed in its own name field as typed, as one name
// (the toolkit's reading splits it at quotes as a list of names), and never refuses it for its
// length without a word: the save that follows says why such a name fails. A folder's name opens
// that folder; an existing file's name asks first whether to replace it.
class TypedNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The file accepted by the name typed, or nothing when the dialog took its name its own way
    // (an empty field, or a dialog of the desktop's, which takes names as typed).
    const std::optional<QString>& typedFile() const { return typedFile_; }

    void accept() override;

private:
    std::optional<QString> typedFile_;
};
