#include "form_window.h"

#include <QCloseEvent>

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
