#include "repaint_pacer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

// A window's repaint is asked for with an UpdateRequest to its top-level widget, which then
// paints every part of it marked dirty since.
bool IsRepaintOf(QObject* watched, QEvent* event)
{
    return event->type() == QEvent::UpdateRequest && watched->isWidgetType()
           && static_cast<QWidget*>(watched)->isWindow();
}

}  // namespace

RepaintPacer::RepaintPacer()
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { repaintHeld(); });
    QCoreApplication::instance()->installEventFilter(this);
}

RepaintPacer::~RepaintPacer()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // Posted: the command that made this is still running, and its last changes are to be in
    // the picture.
    for (const QPointer<QWidget>& window : held_)
        if (window != nullptr)
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void RepaintPacer::LetThrough(QWidget* window)
{
    open_ = window;
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (repainting_ || !IsRepaintOf(watched, event) || watched == open_.data()
        || watched == QApplication::activeModalWidget())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (std::find(held_.begin(), held_.end(), window) == held_.end())
        held_.emplace_back(window);
    if (std::chrono::steady_clock::now() >= next_) {
        timer_.stop();
        repaintHeld();
    } else if (!timer_.isActive()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_ - std::chrono::steady_clock::now());
        timer_.start(std::max(wait, std::chrono::milliseconds(0)));
    }
    return true;
}

// The interval runs from the end of the repaints and grows with what they took, so that windows
// slow to paint (thousands of series) take no more than a fifth of the command's time.
void RepaintPacer::repaintHeld()
{
    const auto start = std::chrono::steady_clock::now();
    repainting_ = true;
    for (const QPointer<QWidget>& window : std::exchange(held_, {}))
        if (window != nullptr) {
            QEvent repaint(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &repaint);
        }
    repainting_ = false;
    const auto end = std::chrono::steady_clock::now();
    next_ = end + std::max<std::chrono::steady_clock::duration>(kInterval, kShareOfPainting * (end - start));
}
