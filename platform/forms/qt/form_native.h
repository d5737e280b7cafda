/*
 * Holds a form's widgets; the window is owned here, and the other two belong to it through Qt's
 * parent chain.
 */
#pragma once

#include <memory>

#include "client_area.h"
#include "form_window.h"
#include "forms.h"

class QScrollArea;

struct TForm::Native {
    std::unique_ptr<FormWindow> window;
    QScrollArea* scrollArea;
    ClientArea* clientArea;
};
