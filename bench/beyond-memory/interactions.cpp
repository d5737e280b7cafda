// The chart's answers to the user once the series files of a folder are loaded through the real
// command, as the window would run them offscreen: the first picture (which touches every point),
// a zoom dragged over a tenth of the plot, a wheel step in and one out, and the readout under the
// pointer, each as its event and the repaint after it, the first time and once more at the same
// view, in milliseconds. Run in a memory control group the points do not fit in, the points on
// a disk, the first time costs what paging them in does.
// Usage: interactions FOLDER
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "Unit1.h"
#include "chart_native.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(const std::function<void()>& step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, {});
    QApplication::sendEvent(widget, &event);
}

void Wheel(QWidget* widget, QPointF at, int notches)
{
    QWheelEvent event(at, widget->mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(widget, &event);
}

// The step's time with the repaint after it, then the repaint alone at the view it left.
void Print(const char* name, QWidget* widget, const std::function<void()>& step)
{
    const double first = Milliseconds([&] {
        step();
        widget->grab();
    });
    const double again = Milliseconds([&] { widget->grab(); });
    std::printf("%-34s first %9.1f ms, repaint again %7.1f ms\n", name, first, again);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    std::filesystem::current_path(argv[1]);
    TForm1 form(nullptr);
    Form1 = &form;
    form.Chart1->SetBounds(0, 0, 1280, 900);
    const double load = Milliseconds([&] { form.MyMenuClick(form.LoadSeries1); });
    long points = 0;
    for (int i = 0; i < form.Chart1->SeriesCount(); ++i)
        points += form.Chart1->Series(i)->Count();
    std::printf("loaded %ld points in %d series in %.1f s\n", points, form.Chart1->SeriesCount(), load / 1000);
    QWidget* widget = NativeWidget(*form.Chart1);
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    Print("first picture", widget, [] {});
    Print("zoom to a tenth (drag)", widget, [&] {
        const QPointF from = centre - QPointF(widget->width() / 20.0, widget->height() / 4.0);
        const QPointF to = centre + QPointF(widget->width() / 20.0, widget->height() / 4.0);
        Send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    });
    Print("wheel step in", widget, [&] { Wheel(widget, centre, 1); });
    Print("wheel step out", widget, [&] { Wheel(widget, centre, -1); });
    Print("readout under the pointer", widget,
          [&] { Send(widget, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton); });
    Print("readout moved along", widget,
          [&] { Send(widget, QEvent::MouseMove, centre + QPointF(37, 0), Qt::NoButton, Qt::NoButton); });
    return 0;
}
