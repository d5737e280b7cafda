/*
 * Decides what closing the window and pressing F10 do. A close is either refused and handed to
 * closeWhileBusy, or accepted and reported through closed; keys other than a plain F10 go on to
 * QMainWindow.
 */
#include "form_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

void FormWindow::closeEvent(QCloseEvent* event)
{
    if (closeWhileBusy) {
        event->ignore();
        closeWhileBusy();
        return;
    }
    event->accept();
    if (closed)
        closed();
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    // menuWidget() is asked because menuBar() would create an empty bar in a window that has none.
    QMenuBar* bar = menuWidget() ? qobject_cast<QMenuBar*>(menuWidget()) : nullptr;
    if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::NoModifier || !bar) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    for (QAction* action : bar->actions()) {
        if (action->isVisible() && action->isEnabled() && action->menu()) {
            bar->setActiveAction(action);
            return;
        }
    }
}
