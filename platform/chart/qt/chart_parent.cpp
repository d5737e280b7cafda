/*
 * Puts the chart's widget on a form, or detaches it when the form is null.
 */
#include <QWidget>

#include "chart.h"
#include "chart_native.h"
#include "native.h"

void TChart::SetParent(TForm* form)
{
    QWidget* widget = NativeWidget(*this);
    widget->setParent(form ? NativeClientArea(*form) : nullptr);
    widget->setGeometry(left_, top_, width_, height_);
    // Qt hides a widget whose parent is set.
    if (form)
        widget->show();
}
