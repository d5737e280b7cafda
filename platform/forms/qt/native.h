#pragma once

// The Qt side of the window part, for the rest of the platform (the chart places its widget
// through it) and for tests that drive the real widgets. Program code never includes this.

class QAction;
class QMainWindow;
class QMenu;
class QWidget;
class TForm;
class TMenuItem;

QMainWindow* NativeWindow(TForm& form);
// The widget that a form's controls are placed in, at their layout coordinates.
QWidget* NativeClientArea(TForm& form);
QAction* NativeAction(TMenuItem& item);
// The drop-down of an item that has sub-items (or is on the menu bar); nullptr otherwise.
QMenu* NativeMenu(TMenuItem& item);
