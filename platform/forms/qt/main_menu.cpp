#include <QMenuBar>

#include "menu_native.h"
#include "menus.h"

TMainMenu::TMainMenu(TComponent* owner)
    : TComponent(owner), native_(std::make_unique<Native>())
{
    // Unparented until a form shows it; the form's window then holds it as a child.
    native_->bar = new QMenuBar();
    root_.reset(new TMenuItem(nullptr, *this));
}

TMainMenu::~TMainMenu()
{
    DestroyComponents();
    root_.reset();
    delete native_->bar;
}

void TMainMenu::Built()
{
    root_->native_->built = true;
    root_->InsertAccelerators();
}
