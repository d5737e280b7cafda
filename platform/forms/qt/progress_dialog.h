#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;

// What a long command shows while it runs: a line saying what it reads, a bar of how far it has
// come, and a Cancel button. Cancel, Esc and the dialog's close box reject it.
class ProgressDialog : public QDialog {
public:
    explicit ProgressDialog(QWidget* parent);

    void SetText(const QString& text);
    // done of total units (bytes, say), on a scale that the bar can hold.
    void SetProgress(std::uint64_t done, std::uint64_t total);

private:
    QLabel* label_;
    QProgressBar* bar_;
};
