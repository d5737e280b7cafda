#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While one exists, the user's mouse, keyboard and touch input reaches no window of the program
// but the one it lets through and any modal box opened meanwhile: the input is dropped, as a modal
// dialog's owner drops it. Painting, timers and the window system's other events (a close box
// among them) go on.
class InputBlocker : public QObject {
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // The top-level window that takes input from now on.
    void LetThrough(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takesInput(QObject* receiver) const;

    QPointer<QWidget> open_;
};
