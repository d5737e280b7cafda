/*
 * Accepts each close request, then calls closed if it is set.
 */
#include "form_window.h"

#include <QCloseEvent>

void FormWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (closed)
        closed();
}
