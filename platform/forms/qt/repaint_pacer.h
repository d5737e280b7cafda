#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <vector>

class QWidget;

// While one exists, the program's windows repaint at once when they last did an interval ago or
// more, and otherwise wait for the interval's end (the repaints asked for meanwhile made one): a
// long command that adds to a window piece by piece (a series after each file read) then costs
// its pieces, not a full repaint after each. The
// window it lets through (the progress window) repaints as usual. When it goes, the windows held
// back repaint once, with all that changed.
class RepaintPacer : public QObject {
public:
    static constexpr std::chrono::milliseconds kInterval{250};
    // The interval is at least this many times the last repaint's length.
    static constexpr int kShareOfPainting = 4;

    RepaintPacer();
    ~RepaintPacer() override;
    RepaintPacer(const RepaintPacer&) = delete;
    RepaintPacer& operator=(const RepaintPacer&) = delete;

    // The top-level window that repaints freely from now on.
    void LetThrough(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void repaintHeld();

    QPointer<QWidget> open_;
    std::vector<QPointer<QWidget>> held_;
    QTimer timer_;
    bool repainting_ = false;
    // When the next repaint may be: at once for the first.
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::time_point::min();
};
