#pragma once

class QObject;
class QWidget;

// Marks the time a menu command runs. Qt is then still inside the signal that started it and
// may use the menus it came from after the command returns. Once the command and the deletions
// it left for the event loop are over, the allocator gives the memory freed back to the system.
class CommandInProgress {
public:
    CommandInProgress();
    ~CommandInProgress();
    CommandInProgress(const CommandInProgress&) = delete;
    CommandInProgress& operator=(const CommandInProgress&) = delete;
};

// Deletes an action or menu that has been taken off the screen. While a command runs it is
// deleted once control is back in the event loop instead, as a child of anchor so that it goes
// at the latest with anchor; without an anchor it cannot be in use and goes at once.
void ReleaseMenuObject(QObject* object, QWidget* anchor);
