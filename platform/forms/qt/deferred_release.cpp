#include "deferred_release.h"

#include <QObject>
#include <QWidget>

namespace {
int commandsInProgress = 0;
}

CommandInProgress::CommandInProgress() { ++commandsInProgress; }

CommandInProgress::~CommandInProgress() { --commandsInProgress; }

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
