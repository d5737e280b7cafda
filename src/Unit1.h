#pragma once

#include "chart.h"
#include "forms.h"
#include "menus.h"

// The main window: a chart for the loaded series and a menu bar through which every command
// arrives. Its state is exactly the components of its layout; loaded series live in the chart's
// list and their file items in the menu bar.
class TForm1 : public TForm {
public:
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* LoadSeries1;
    TMenuItem* FreeAllSeries1;
    TMenuItem* Exit1;
    TChart* Chart1;
    TLineSeries* Series1;

    explicit TForm1(TComponent* Owner);

    // The one click handler of every menu item: finds the command by the clicked item's caption.
    void MyMenuClick(TComponent* Sender);
};

extern TForm1* Form1;
