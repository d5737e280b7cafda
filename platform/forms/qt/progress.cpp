#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <cassert>

#include "dialog_parent.h"
#include "dialogs.h"
#include "form_native.h"
#include "forms.h"
#include "input_blocker.h"
#include "native_access.h"
#include "native_text.h"
#include "progress_dialog.h"
#include "progress_native.h"
#include "repaint_pacer.h"

namespace {

ProgressClock& Clock()
{
    static ProgressClock clock;
    return clock;
}

std::chrono::steady_clock::time_point Now()
{
    return Clock() ? Clock()() : std::chrono::steady_clock::now();
}

}  // namespace

void SetProgressClock(ProgressClock clock)
{
    Clock() = std::move(clock);
}

struct TProgress::Native {
    std::chrono::steady_clock::time_point start = Now();
    InputBlocker blocker;
    RepaintPacer pacer;
    // The main form's window, which waits for the command when the user closes it.
    QPointer<FormWindow> mainWindow;
    QPointer<ProgressDialog> dialog;
    bool opened = false;
    bool cancelled = false;
    bool closeWhenDone = false;

    void holdClose();
    void open();
};

void TProgress::Native::holdClose()
{
    TForm* main = Application->MainForm();
    if (main == nullptr)
        return;
    mainWindow = NativeAccess::Of(*main).window.get();
    assert(!mainWindow->closeWhileBusy && "TProgress: only one at a time");
    mainWindow->closeWhileBusy = [this] {
        cancelled = true;
        closeWhenDone = true;
    };
}

// Makes the dialog, not shown yet. It is not modal for Qt, which would then drop the close box
// of the window behind it; the input blocker keeps that window from taking clicks and keys.
void TProgress::Native::open()
{
    opened = true;
    dialog = new ProgressDialog(DialogParent());
    dialog->setWindowTitle(NativeText(Application->Title()));
    QObject::connect(dialog, &QDialog::rejected, [this] { cancelled = true; });
    blocker.LetThrough(dialog);
    pacer.LetThrough(dialog);
    // The command's busy cursor would hide that Cancel can be pressed.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
}

TProgress::TProgress() : native_(std::make_unique<Native>())
{
    native_->holdClose();
}

TProgress::~TProgress()
{
    Native& progress = *native_;
    if (progress.opened) {
        delete progress.dialog;
        QApplication::restoreOverrideCursor();
    }
    if (progress.mainWindow != nullptr) {
        progress.mainWindow->closeWhileBusy = nullptr;
        // Posted, not called: this may run while an exception unwinds out of the command, and
        // closing runs the program's own code.
        if (progress.closeWhenDone)
            QMetaObject::invokeMethod(progress.mainWindow.data(), &QWidget::close, Qt::QueuedConnection);
    }
}

bool TProgress::Update(const std::string& fileName, std::uint64_t done, std::uint64_t total, TProgressStep step)
{
    Native& progress = *native_;
    const bool sorting = step == TProgressStep::Sorting;
    // A sort keeps what was read in order, and runs to its end after Cancel too: it shows, with
    // nothing left to cancel.
    const bool shown = !progress.cancelled || sorting;
    if (shown && !progress.opened && Now() - progress.start >= kProgressDelay)
        progress.open();
    if (shown && progress.dialog != nullptr) {
        const QString text = sorting ? QStringLiteral("Sorting %1") : QStringLiteral("Reading %1");
        progress.dialog->SetText(text.arg(NativeText(fileName)));
        progress.dialog->SetProgress(sorting ? 0 : done, sorting ? 0 : total);
        progress.dialog->SetCancellable(!progress.cancelled);
        if (!progress.dialog->isVisible()) {
            progress.dialog->show();
            progress.dialog->activateWindow();
        }
    }
    QCoreApplication::processEvents();
    return !progress.cancelled;
}
