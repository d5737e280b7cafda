#pragma once

#include <QTimer>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "window_state.h"

// The program's main window, driven as a user drives it: through the drop-downs of its real menu
// bar, with the boxes it opens answered by OK. Read back only through what the window shows.
class ProgramWindow {
public:
    ProgramWindow();
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // Opens drop-down menu of the bar (the menu inserts its markers then), closes it and chooses
    // its item, then lets the window handle what the command left queued, repaints included. The
    // boxes shown meanwhile are recorded for the next State(). False when there is no such item.
    [[nodiscard]] bool Choose(int menu, int item);

    // The menus, series, legend and the boxes shown since the last call.
    WindowState State();

    TForm1& form() { return *form_; }

private:
    void answerBox();
    void settle();

    std::unique_ptr<TForm1> form_;
    QTimer boxAnswerer_;
    std::vector<BoxState> boxes_;
};

// The application title the program's boxes carry in the gui program tests.
inline constexpr const char* kTestTitle = "Seriesplot";

// Sets the application up once for the whole test program; its title is kTestTitle.
void InitializeProgramTests();
