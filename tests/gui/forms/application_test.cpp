/*
 * Checks the program's outermost layer as a user meets it: an exception that leaves a menu click
 * ends in one error box, the busy cursor lasts as long as its object, and the main loop ends with
 * the main form. The tests act through native Qt actions and events and read back what shows.
 * Watchers and timers are set up before the call they observe, because that call returns only when
 * the box or the loop is over.
 */
#include <QApplication>
#include <QAbstractButton>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

#include "decimal_separator.h"
#include "modal_box.h"
#include "scratch_directory.h"
#include "sysutils.h"
#include "test_form.h"

namespace {

// GoogleTest runs SetUpTestSuite() before it constructs the first fixture, so the application is
// initialized by the time form_ is built. Each test gets a form of its own.
class TopLevelHandler : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeApplication(); }

    std::unique_ptr<TestForm> form_ = std::make_unique<TestForm>(nullptr);
};

TEST_F(TopLevelHandler, TitleFollowsTheExecutablesName)
{
    EXPECT_EQ(Application->Title(), "Gui_forms");
}

struct Failure {
    const char* name;
    std::function<void()> thrower;
    const char* text;
};

// Own and standard exceptions share one path. The box ends a message with a full stop, so "Broken
// pipe" becomes "Broken pipe.", but an empty message stays empty rather than turning into a lone
// full stop.
const Failure failures[] = {
    {"conversion", [] { throw EConvertError("x7"); }, "'x7' is not a valid floating point value."},
    {"open", [] { throw EFOpenError("s2.dat"); }, "Cannot open file s2.dat."},
    {"list index", [] { throw EListError(3); }, "List index out of bounds (3)"},
    {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
    {"other", [] { throw std::runtime_error("Broken pipe"); }, "Broken pipe."},
    {"empty message", [] { throw Exception(""); }, ""},
};

TEST_F(TopLevelHandler, ShowsWhatAClickThrowsAndTheProgramGoesOn)
{
    for (const Failure& failure : failures) {
        int clicks = 0;
        // The first click throws and the second does not, which shows that the handler still works
        // after a failure. It holds clicks and failure by reference, so each pass sets a new one
        // before it clicks.
        form_->clicked = [&](TMenuItem&) {
            if (++clicks == 1)
                failure.thrower();
        };
        ModalBoxWatcher boxes;
        NativeAction(*form_->LoadSeries1)->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u) << failure.name;
        EXPECT_EQ(boxes.boxes()[0].title, "Gui_forms") << failure.name;
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical) << failure.name;
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8(failure.text)) << failure.name;

        NativeAction(*form_->LoadSeries1)->trigger();
        EXPECT_EQ(clicks, 2) << failure.name;
        EXPECT_EQ(boxes.boxes().size(), 1u) << failure.name;
    }
}

TEST_F(TopLevelHandler, ErrorTextIsShownAsPlainText)
{
    ModalBoxWatcher boxes;
    Application->HandleEvent([] { throw EFOpenError("<b>s1.dat</b>"); });
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Cannot open file <b>s1.dat</b>.");
}

TEST_F(TopLevelHandler, ShowsAMessageOfSeveralMegabytesShortened)
{
    const std::string line(8 << 20, 'x');
    ModalBoxWatcher boxes;
    Application->HandleEvent([&] { throw EConvertError(line); });
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const QString& text = boxes.boxes()[0].text;
    EXPECT_LT(text.size(), 4000);
    EXPECT_TRUE(text.startsWith("'xxxx")) << text.left(20).toStdString();
    EXPECT_TRUE(text.endsWith("xxxx' is not a valid floating point value."))
        << text.right(60).toStdString();
    // The note counts the whole message, not only the x's: 8,388,608 of them plus the 39
    // characters of quotes and fixed words make 8,388,647.
    const std::size_t length = line.size() + std::strlen("'' is not a valid floating point value.");
    EXPECT_TRUE(text.contains(QString(" (%1 characters in all) ").arg(length)))
        << text.mid(1590, 50).toStdString();
}

TEST_F(TopLevelHandler, RegionalSettingsAreReadAgainWhenTheyChange)
{
    const ScopedDecimalSeparator unreadable('#');
    QEvent change(QEvent::LocaleChange);
    // sendEvent() delivers before it returns, so the check needs no event loop. It asks only that
    // '#' is gone, since the separator read depends on the machine's settings.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_NE(FormatSettings.DecimalSeparator, '#');
}

TEST(BusyCursor, ShowsWhileItExists)
{
    {
        TBusyCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The file dialog keeps its history, last folder and view in the user's settings when it goes
// away; the program stores nothing. The settings' place is read once, at its first use: here.
TEST(StoredSettings, AFileDialogLeavesNothingInTheUsersSettings)
{
    ScratchDirectory config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QDir::currentPath().toLocal8Bit());
    InitializeApplication();
    {
        QFileDialog dialog(nullptr, QStringLiteral("Save"), QDir::rootPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        dialog.setDirectory(QDir::tempPath());
        QApplication::processEvents();
    }
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    qputenv("XDG_CONFIG_HOME", previous);
}

TEST(ApplicationRun, EndsWhenTheMainFormClosesAndDestroysTheForms)
{
    InitializeApplication();
    TestForm* form = nullptr;
    bool destroyed = false;
    Application->CreateForm(form);
    // The form is gone once Run() returns, so its end is noted in a flag that belongs to the test;
    // form itself must not be used after that.
    form->destroyed = &destroyed;
    ASSERT_EQ(Application->MainForm(), form);

    form->clicked = [](TMenuItem& item) { static_cast<TForm*>(item.Owner())->Close(); };
    bool shown = false;
    // Runs at the first turn of the event loop, so the form is looked at and closed from inside
    // Run().
    QTimer::singleShot(0, [&] {
        shown = NativeWindow(*form)->isVisible();
        NativeAction(*form->Exit1)->trigger();
    });
    QTimer hang;
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    hang.start(10000);
    Application->Run();

    EXPECT_TRUE(hang.isActive()) << "the loop did not end when the main form closed";
    EXPECT_TRUE(shown);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

}  // namespace
