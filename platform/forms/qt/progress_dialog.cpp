/*
 * Lays out the dialog and scales 64-bit counts to the bar. The Cancel button's enabled state is
 * the one record of whether rejecting is allowed: SetCancellable sets it and reject reads it.
 */
#include "progress_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), bar_(new QProgressBar(this))
{
    // A file name holding "<b>" shows as it is, not as markup.
    label_->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    // Grows with a longer file name, never shrinks back and jumps.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    bar_->setMinimumWidth(bar_->fontMetrics().averageCharWidth() * 50);
}

void ProgressDialog::SetText(const QString& text)
{
    if (label_->text() != text)
        label_->setText(text);
}

void ProgressDialog::SetProgress(std::uint64_t done, std::uint64_t total)
{
    // Halves both counts until total fits an int: 6,000,000,000 takes shift 2 and becomes
    // 1,500,000,000. A total of 0 gives the range 0 to 0, Qt's busy bar.
    int shift = 0;
    while ((total >> shift) > static_cast<std::uint64_t>(INT_MAX))
        ++shift;
    bar_->setMaximum(static_cast<int>(total >> shift));
    bar_->setValue(static_cast<int>(std::min(done, total) >> shift));
}

void ProgressDialog::SetCancellable(bool cancellable)
{
    cancel_->setEnabled(cancellable);
}

void ProgressDialog::reject()
{
    // Esc and the close box get here without the button, so disabling it alone would not stop
    // them.
    if (cancel_->isEnabled())
        QDialog::reject();
}
