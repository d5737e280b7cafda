/*
 * Shows the wait cursor across the whole application while a TBusyCursor lives; Qt stacks override
 * cursors, so instances may nest.
 */
#include <QApplication>

#include "forms.h"

TBusyCursor::TBusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}
