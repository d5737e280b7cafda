#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "classes.h"
#include "graphics.h"

class TMainMenu;

// A top-level window. Its controls sit in a client area that scrolls when the window is smaller
// than they reach. Closing it asks nothing; closing the application's main form ends the program
// once the event being handled returns.
class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    // Destroys the owned components first: their widgets live in the window.
    ~TForm() override;

    // Position on the screen and the window's outer size, in pixels.
    void SetBounds(int left, int top, int width, int height);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The client area's background.
    void SetColor(TColor color);
    // The font of the controls. height < 0: a character height of -height pixels.
    void SetFont(const std::string& name, int height, TColor color);
    void SetMenu(TMainMenu* menu);
    // The layout was designed at this many pixels per inch with this text height: rescales the
    // font and the controls for the screen. Called once, at the end of the layout.
    void ScaleLayout(int designPixelsPerInch, int designTextHeight);

    void Show();
    void Close();

private:
    friend class NativeAccess;
    struct Native;

    std::string caption_;
    int fontHeight_ = 0;
    std::unique_ptr<Native> native_;
};

// The program as a whole: its forms, its message loop and the handler around every event that
// reaches program code.
class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Creates the Qt application unless one exists, takes the title from argv[0] and reads the
    // user's regional settings.
    void Initialize(int& argc, char** argv);
    // Creates a form owned by the application; the first one becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        static_assert(std::is_base_of_v<TForm, TFormClass>, "CreateForm creates forms");
        reference = new TFormClass(this);
        if (mainForm_ == nullptr)
            mainForm_ = reference;
    }
    // Shows the main form and dispatches events until it closes, then destroys the forms.
    void Run();

    const std::string& Title() const { return title_; }
    TForm* MainForm() const { return mainForm_; }

    // The top-level handler: runs code and shows any exception it throws in the error box, so
    // that no exception reaches Qt and the loop carries on.
    void HandleEvent(const std::function<void()>& code) noexcept;

private:
    struct Native;

    std::string title_;
    TForm* mainForm_ = nullptr;
    std::unique_ptr<Native> native_;
};

extern TApplication* Application;

// While one exists, the mouse shows the busy cursor over the program's windows.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
