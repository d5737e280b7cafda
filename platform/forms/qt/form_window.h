#pragma once

#include <QMainWindow>
#include <functional>

// The window of a form. Closing it, by the program or through the window system, asks nothing.
// F10, where nothing in the window takes it, opens the first menu of the menu bar.
class FormWindow : public QMainWindow {
public:
    // Run once the window has closed (the main form's ends the program).
    std::function<void()> closed;
    // While set, the window refuses to close and runs this instead: a long command running then
    // stops first, and closes the window once it has.
    std::function<void()> closeWhileBusy;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
