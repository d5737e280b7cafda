#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

// What a long command shows while it runs: a line saying what it reads, a bar of how far it has
// come, and a Cancel button. Cancel, Esc and the dialog's close box reject it while it can be
// cancelled.
class ProgressDialog : public QDialog {
public:
    explicit ProgressDialog(QWidget* parent);

    void SetText(const QString& text);
    // done of total units (bytes, say), on a scale that the bar can hold.
    void SetProgress(std::uint64_t done, std::uint64_t total);
    // Whether Cancel is offered: not once the command is cancelled and only finishes.
    void SetCancellable(bool cancellable);

    void reject() override;

private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};
