/*
 * Gives null when there is neither a main form nor an active window; a box then opens without a
 * parent.
 */
#include "dialog_parent.h"

#include <QApplication>
#include <QMainWindow>

#include "forms.h"
#include "native.h"

QWidget* DialogParent()
{
    if (TForm* main = Application->MainForm())
        return NativeWindow(*main);
    return QApplication::activeWindow();
}
