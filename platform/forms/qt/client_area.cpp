/*
 * Keeps the area's width and height each at the larger of the viewport's and the controls' extent.
 * As a child widget is added, this object becomes its event filter, as it already is the
 * viewport's, and a move, resize, show or hide of either leads back to fit(). The filter only
 * observes: it returns false, so the events go on to their receivers.
 */
#include "client_area.h"

#include <QChildEvent>
#include <QScrollArea>

ClientArea::ClientArea(QScrollArea& scrollArea) : viewport_(scrollArea.viewport())
{
    scrollArea.setWidgetResizable(false);
    scrollArea.setWidget(this);
    viewport_->installEventFilter(this);
}

bool ClientArea::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && event->type() == QEvent::ChildAdded)
            child->installEventFilter(this);
        fit();
    }
    return QWidget::event(event);
}

bool ClientArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == viewport_ || watched->parent() == this)
            fit();
        break;
    default:
        break;
    }
    return false;
}

QSize ClientArea::extent() const
{
    QSize reach(0, 0);
    for (const QObject* child : children()) {
        if (!child->isWidgetType())
            continue;
        const auto* control = static_cast<const QWidget*>(child);
        // Before the window is first shown its controls count as hidden too, but without the
        // explicit flag; they must still add to the extent.
        const bool hiddenByProgram =
            control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (control->isWindow() || hiddenByProgram)
            continue;
        // right() is x + width - 1: a control at x 10 with width 50 has right() 59 and reaches 60.
        reach = reach.expandedTo(QSize(control->geometry().right() + 1, control->geometry().bottom() + 1));
    }
    return reach;
}

void ClientArea::fit()
{
    const QSize wanted = viewport_->size().expandedTo(extent());
    if (size() != wanted)
        resize(wanted);
}
