/*
 * Carries an exception out of painting by queuing a call that rethrows it inside HandleEvent.
 */
#include "paint_failure.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "forms.h"

namespace {

bool reportPending = false;

}  // namespace

void ReportPaintFailure(std::exception_ptr error)
{
    if (reportPending)
        return;
    reportPending = true;
    // The captured exception_ptr keeps the exception alive until the queued call runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [error] {
            Application->HandleEvent([&error] { std::rethrow_exception(error); });
            reportPending = false;
        },
        Qt::QueuedConnection);
}
