#include "deferred_release.h"

#include "allocator_memory.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

namespace {
int commandsInProgress = 0;
}

CommandInProgress::CommandInProgress() { ++commandsInProgress; }

CommandInProgress::~CommandInProgress()
{
    // What the command freed (a load's points, say), and the menus deleted once it is over, go
    // back to the system: the next load under a limit finds the room the last one had.
    if (--commandsInProgress == 0)
        QTimer::singleShot(0, [] { ReturnFreeMemory(); });
}

void ReleaseMenuObject(QObject* object, QWidget* anchor)
{
    object->disconnect();
    if (commandsInProgress == 0 || anchor == nullptr) {
        delete object;
        return;
    }
    if (object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        widget->hide();
        widget->setParent(anchor, widget->windowFlags());
    } else {
        object->setParent(anchor);
    }
    object->deleteLater();
}
