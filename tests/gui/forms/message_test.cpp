/*
 * Checks what ShowMessage puts on screen: title, text, icon, buttons, position and line breaks.
 * ShowMessage returns only after its box is closed, so ShowAndPress starts a timer beforehand that
 * finds the open box, copies its properties into a Shown and presses a key to close it. The tests
 * then examine that copy, since the box itself is gone.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "dialogs.h"
#include "test_form.h"

namespace {

// What the message dialog showed, answered with one key.
struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Zero also means that no box has been recorded yet.
    int buttons = 0;
    QRect geometry;
    QRect screen;
    // In pixels, measured with the font of the box's label.
    int widestLine = 0;
    bool closed = false;
};

Shown ShowAndPress(const std::string& text, Qt::Key key)
{
    Shown shown;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Waits until a message box is really visible; once one has been recorded, later ticks do
        // nothing, so the key is sent once.
        if (box == nullptr || !box->isVisible() || shown.buttons != 0)
            return;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = static_cast<int>(box->buttons().size());
        shown.geometry = box->frameGeometry();
        shown.screen = box->screen()->geometry();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Measures the lines as the dialog broke them, by splitting the box's text at its
        // newlines.
        for (const QString& line : box->text().split('\n'))
            shown.widestLine = qMax(shown.widestLine, label->fontMetrics().horizontalAdvance(line));
        QTest::keyClick(box, key);
    });
    timer.start();
    ShowMessage(text);
    // Reached only when the key has closed the box and ShowMessage has returned.
    shown.closed = true;
    return shown;
}

class MessageDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeApplication(); }
};

TEST_F(MessageDialog, ShowsTheTextUnderTheTitleWithOneOkButton)
{
    const Shown shown = ShowAndPress("File not found", Qt::Key_Return);
    EXPECT_TRUE(shown.closed);
    // The title comes from the program's path: "/some/dir/GUI_Forms.test" loses its directory and
    // extension, and only the first letter stays a capital.
    EXPECT_EQ(shown.title, "Gui_forms");
    EXPECT_EQ(shown.text, "File not found");
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
    EXPECT_EQ(shown.buttons, 1);
}

TEST_F(MessageDialog, EnterAndEscapeBothPressOk)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        const Shown shown = ShowAndPress("File not found", key);
        EXPECT_TRUE(shown.closed) << key;
        EXPECT_EQ(shown.text, "File not found") << key;
    }
}

TEST_F(MessageDialog, SitsInTheMiddleOfTheScreen)
{
    // With a form on screen, a box centred on that form instead of the screen would show up as a
    // difference, unless the two centres coincide.
    TestForm owner(nullptr);
    NativeWindow(owner)->show();
    const Shown shown = ShowAndPress("File not found", Qt::Key_Return);
    // One pixel of difference is allowed for rounding when a width or height is halved.
    EXPECT_LE((shown.geometry.center() - shown.screen.center()).manhattanLength(), 1)
        << "box frame at " << shown.geometry.x() << "," << shown.geometry.y();
}

TEST_F(MessageDialog, WrapsLongTextAtHalfTheScreensWidth)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "word" + std::to_string(i) + " ";
    text += "end";
    const Shown shown = ShowAndPress(text, Qt::Key_Return);
    // More than one newline means at least three lines.
    EXPECT_GT(shown.text.count('\n'), 1);
    EXPECT_LE(shown.widestLine, shown.screen.width() / 2);
    // The lower bound catches text that is broken much too early.
    EXPECT_GT(shown.widestLine, shown.screen.width() / 3);
    // simplified() turns each run of spaces and newlines into one space, so this proves that
    // wrapping changed no words.
    EXPECT_EQ(shown.text.simplified(), QString::fromStdString(text).simplified());
    EXPECT_GE(shown.geometry.width(), shown.widestLine);
}

TEST_F(MessageDialog, ShowsTextAsItIs)
{
    const Shown shown = ShowAndPress("<i>File</i> &not found\n\n  indented", Qt::Key_Return);
    EXPECT_EQ(shown.text, "<i>File</i> &not found\n\n  indented");
}

TEST_F(MessageDialog, ShowsATextOfSeveralMegabytesShortened)
{
    // 8 << 20 is 8388608, and with "first " and " last" the text has 8388619 characters, the
    // number the shortened text must state.
    const std::string text = "first " + std::string(8 << 20, 'x') + " last";
    const Shown shown = ShowAndPress(text, Qt::Key_Return);
    EXPECT_TRUE(shown.closed);
    EXPECT_LT(shown.text.size(), 4000);
    // The dialog breaks its lines at spaces or anywhere; compare without them.
    const QString words = QString(shown.text).remove(' ').remove('\n');
    EXPECT_TRUE(words.startsWith("firstxxxx")) << words.left(20).toStdString();
    EXPECT_TRUE(words.endsWith("xxxxlast")) << words.right(20).toStdString();
    EXPECT_TRUE(words.contains(QString("(%1charactersinall)").arg(text.size())));
}

}  // namespace
