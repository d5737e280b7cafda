#pragma once

#include <QMenuBar>
#include <QPointer>

#include "menus.h"

class QAction;
class QMenu;

struct TMenuItem::Native {
    // What the item is on screen: an entry of its parent's drop-down or of the bar. The root item
    // has none; its sub-items sit on the bar.
    QAction* action = nullptr;
    // The item's own drop-down, made once it has sub-items or sits on the bar.
    QMenu* menu = nullptr;
    // The root's: the bar that shows its sub-items, and whether a form shows the bar yet.
    QPointer<QMenuBar> bar;
    bool built = false;
};

struct TMainMenu::Native {
    QPointer<QMenuBar> bar;
};
