/*
 * Carries the program from its command line to the destruction of its forms. Initialize either
 * answers the arguments and exits, or makes sure a Qt application exists before setting up title,
 * icon and regional settings. Run then shows the main form, dispatches events until it closes and
 * takes everything down. Forms need the Qt application for their widgets, so they are created
 * between the two calls.
 */
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "allocator_memory.h"
#include "application_title.h"
#include "command_line.h"
#include "error_box.h"
#include "form_native.h"
#include "forms.h"
#include "native_access.h"
#include "program_icon.h"
#include "stored_nothing.h"
#include "sysutils.h"
#include "toolkit_threads.h"
#include "window_system.h"

namespace {

TApplication theApplication(nullptr);

// The user's regional settings are read again whenever the desktop announces a change.
class LocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application object, the filter sees the events of every object in its
        // thread; the test on watched keeps one change from being read once per window.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
            GetFormatSettings();
        return false;
    }
};

}  // namespace

TApplication* Application = &theApplication;

struct TApplication::Native {
    // Only when no Qt application existed before Initialize.
    std::unique_ptr<QApplication> ownApplication;
    // The watcher is a child of the Qt application and dies with it; the QPointer then turns null
    // instead of dangling.
    QPointer<LocaleWatcher> localeWatcher;
};

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), native_(std::make_unique<Native>())
{
}

TApplication::~TApplication() = default;

void TApplication::Initialize(int& argc, char** argv)
{
    // As Qt's own command-line parser does, an answer ends the program here: before any display
    // is opened, so that it works in a terminal without one.
    const auto arguments = static_cast<std::size_t>(argc > 0 ? argc - 1 : 0);
    if (const auto answer = CommandLineAnswer({argv + (argc > 0 ? 1 : 0), arguments})) {
        // Output to a pipe or file is buffered, so a full disk may only show at the flush.
        const bool written = std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
        std::exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    KeepAllocatorReturning();
    if (QCoreApplication::instance() == nullptr)
        native_->ownApplication = ConnectToWindowSystem(argc, argv);
    KeepToolkitThreads();
    StoreNoToolkitSettings();
    title_ = ApplicationTitle(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(SERIESPLOT_DESKTOP_ID));

    std::setlocale(LC_ALL, "");
    GetFormatSettings();
    if (native_->localeWatcher == nullptr) {
        native_->localeWatcher = new LocaleWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(native_->localeWatcher);
    }
}

void TApplication::Run()
{
    if (mainForm_ != nullptr) {
        QApplication::setQuitOnLastWindowClosed(false);
        // exit(0) only makes exec() return.
        NativeAccess::Of(*mainForm_).window->closed = [] { QCoreApplication::exit(0); };
        mainForm_->Show();
        QApplication::exec();
    }
    // Widgets must go before the QApplication, which is therefore released last.
    DestroyComponents();
    mainForm_ = nullptr;
    native_->ownApplication.reset();
}

void TApplication::HandleEvent(const std::function<void()>& code) noexcept
{
    try {
        code();
    } catch (const EAbort&) {
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, to show this text instead of what().
        ShowErrorBox("Out of memory");
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    }
}
