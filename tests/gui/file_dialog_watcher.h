#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// Answers the next file dialog that the code under test opens, as a user would: picks a name
// filter, types a file name and presses Save (or cancels when no name is given), and says Yes
// when asked whether to replace a file. Records the dialog's folder and filters. A dialog that
// stays open after Save is closed after a while, so that the call returns. Create it before the
// call that opens the dialog.
class FileDialogWatcher {
public:
    FileDialogWatcher(std::optional<QString> fileName, QString nameFilter = {})
        : fileName_(std::move(fileName)), nameFilter_(std::move(nameFilter))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    bool opened() const { return directory_.has_value(); }
    QString directory() const { return directory_.value_or(QString()); }
    QStringList nameFilters() const { return nameFilters_; }
    bool askedToReplace() const { return askedToReplace_; }
    // What to do in the dialog's other fields before pressing Save.
    void beforeSaving(std::function<void(QFileDialog&)> fill) { fill_ = std::move(fill); }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            askedToReplace_ = true;
            box->button(QMessageBox::Yes)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible() && opened()) {
            if (++ticksOpenAfterSave_ == kTicksToStayOpen)
                dialog->reject();
        } else if (dialog && dialog->isVisible()) {
            directory_ = dialog->directory().absolutePath();
            nameFilters_ = dialog->nameFilters();
            if (!fileName_) {
                dialog->reject();
                return;
            }
            if (!nameFilter_.isEmpty())
                dialog->selectNameFilter(nameFilter_);
            if (fill_)
                fill_(*dialog);
            // selectFile() leaves the name field alone while it has the focus: type instead.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(*fileName_);
            // Later, so that a question the dialog asks finds this watcher ready to answer it.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    }

    std::optional<QString> fileName_;
    QString nameFilter_;
    std::function<void(QFileDialog&)> fill_;
    QTimer timer_;
    std::optional<QString> directory_;
    QStringList nameFilters_;
    bool askedToReplace_ = false;
    static constexpr int kTicksToStayOpen = 200;
    int ticksOpenAfterSave_ = 0;
};
