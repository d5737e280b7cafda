/*
 * Queues a repaint's exception for the event loop and drops later ones until both flags are clear
 * again.
 */
#include "paint_failure.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "forms.h"

namespace {

bool boxPending = false;
bool failing = false;

}  // namespace

void ReportPaintFailure(std::exception_ptr error)
{
    if (boxPending || failing)
        return;
    boxPending = true;
    failing = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [error] {
            Application->HandleEvent([&error] { std::rethrow_exception(error); });
            // Reset only after HandleEvent returns, so failures behind an open box stay silent.
            boxPending = false;
        },
        Qt::QueuedConnection);
}

void ClearPaintFailure() noexcept
{
    failing = false;
}
