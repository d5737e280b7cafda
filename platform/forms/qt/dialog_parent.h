#pragma once

class QWidget;

// The window a modal box belongs to: the main form's, or the active window when there is none.
QWidget* DialogParent();
