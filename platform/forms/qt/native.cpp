/*
 * Hands out the Qt objects behind forms and menu items without giving up ownership. A main menu's
 * root item has no action, so NativeAction gives null for it.
 */
#include "native.h"

#include "form_native.h"
#include "menu_native.h"
#include "native_access.h"

QMainWindow* NativeWindow(TForm& form)
{
    return NativeAccess::Of(form).window.get();
}

QWidget* NativeClientArea(TForm& form)
{
    return NativeAccess::Of(form).clientArea;
}

QAction* NativeAction(TMenuItem& item)
{
    return NativeAccess::Of(item).action;
}

QMenu* NativeMenu(TMenuItem& item)
{
    return NativeAccess::Of(item).menu;
}
