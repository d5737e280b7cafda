#include "input_blocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    // Entering highlights menu bar items as if they could be chosen; leaving may go on.
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        return true;
    default:
        return false;
    }
}

}  // namespace

InputBlocker::InputBlocker()
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void InputBlocker::LetThrough(QWidget* window)
{
    open_ = window;
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    return IsUserInput(event->type()) && !takesInput(watched);
}

// Input goes first to a window's QWindow, then to the widget under the mouse or with the focus;
// shortcuts go to whatever registered them.
bool InputBlocker::takesInput(QObject* receiver) const
{
    for (const QWidget* window : {open_.data(), QApplication::activeModalWidget()}) {
        if (window == nullptr)
            continue;
        if (receiver == window->windowHandle())
            return true;
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window)
            return true;
    }
    return false;
}
