#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <ostream>

#include "forms.h"
#include "menus.h"
#include "native.h"

// A window laid out like the program's: a File menu with three commands and one control at
// 16,16 641x305 in the client area, standing in for the chart.
class TestForm : public TForm {
public:
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* LoadSeries1;
    TMenuItem* FreeAllSeries1;
    TMenuItem* Exit1;
    QWidget* control;

    // Called for every click on the three commands.
    std::function<void(TMenuItem&)> clicked;
    bool* destroyed = nullptr;

    explicit TestForm(TComponent* owner) : TForm(owner)
    {
        SetBounds(318, 158, 687, 399);
        SetCaption("Form1");
        SetColor(clBtnFace);
        SetFont("MS Sans Serif", -13, clWindowText);
        const TNotifyEvent click = [this](TComponent* Sender) {
            if (clicked)
                clicked(*static_cast<TMenuItem*>(Sender));
        };
        MainMenu1 = new TMainMenu(this);
        File1 = NewItem(MainMenu1->Items(), "File", nullptr);
        LoadSeries1 = NewItem(File1, "Load Series", click);
        FreeAllSeries1 = NewItem(File1, "Free All Series", click);
        FreeAllSeries1->SetEnabled(false);
        Exit1 = NewItem(File1, "Exit", click);
        control = new QWidget(NativeClientArea(*this));
        control->setGeometry(16, 16, 641, 305);
    }
    ~TestForm() override
    {
        if (destroyed)
            *destroyed = true;
    }

    // The menu bar goes on screen.
    void build() { SetMenu(MainMenu1); }

    TMenuItem* NewItem(TMenuItem* parent, const std::string& caption, const TNotifyEvent& onClick)
    {
        auto* item = new TMenuItem(this);
        item->SetCaption(caption);
        item->OnClick = onClick;
        parent->Add(item);
        return item;
    }
};

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void InitializeApplication()
{
    static int argc = 1;
    static char name[] = "/some/dir/GUI_Forms.test";
    static char* argv[] = {name, nullptr};
    Application->Initialize(argc, argv);
}

// Lets Qt deliver its events until done() holds, for at most two seconds.
inline bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
