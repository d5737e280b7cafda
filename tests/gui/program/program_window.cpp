#include "program_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "chart.h"
#include "native.h"

namespace {

BoxIcon IconOf(const QMessageBox& box)
{
    switch (box.icon()) {
    case QMessageBox::NoIcon:
        return BoxIcon::None;
    case QMessageBox::Critical:
        return BoxIcon::Stop;
    default:
        return BoxIcon::Other;
    }
}

MenuEntryState EntryOf(const QAction& action)
{
    return {action.text().toStdString(), action.isEnabled(), action.isChecked()};
}

std::vector<MenuState> MenusOf(QMainWindow& window)
{
    std::vector<MenuState> menus;
    for (QAction* top : window.menuBar()->actions()) {
        MenuState menu{top->text().toStdString(), top->isEnabled(), {}};
        if (QMenu* dropDown = top->menu())
            for (QAction* action : dropDown->actions())
                menu.entries.push_back(EntryOf(*action));
        menus.push_back(std::move(menu));
    }
    return menus;
}

SeriesState SeriesOf(const TLineSeries& series)
{
    SeriesState state{{}, series.Active(), series.SeriesColor()};
    for (int i = 0; i < series.Count(); ++i)
        state.points.emplace_back(series.XValue(i), series.YValue(i));
    return state;
}

// The offscreen platform says so each time a box or menu asks for what it cannot do; thousands
// of actions would bury a failure's message under those lines.
QtMessageHandler previousHandler = nullptr;

void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        previousHandler(type, context, message);
}

}  // namespace

void InitializeProgramTests()
{
    previousHandler = qInstallMessageHandler(DropOffscreenNotices);
    static int argc = 1;
    static char name[] = "/usr/bin/Seriesplot.soak";
    static char* argv[] = {name, nullptr};
    Application->Initialize(argc, argv);
}

ProgramWindow::ProgramWindow() : form_(std::make_unique<TForm1>(nullptr))
{
    Form1 = form_.get();
    // Shown, so that every command is followed by a repaint of whatever it left on the chart.
    NativeWindow(*form_)->show();
    // A zero interval answers a box on the first pass of its own event loop.
    boxAnswerer_.setInterval(0);
    QObject::connect(&boxAnswerer_, &QTimer::timeout, [this] { answerBox(); });
    boxAnswerer_.start();
}

ProgramWindow::~ProgramWindow()
{
    form_.reset();
    Form1 = nullptr;
    settle();
}

bool ProgramWindow::Choose(int menu, int item)
{
    const QList<QAction*> bar = NativeWindow(*form_)->menuBar()->actions();
    if (menu < 0 || menu >= bar.size() || bar[menu]->menu() == nullptr)
        return false;
    QMenu* dropDown = bar[menu]->menu();
    dropDown->popup(QPoint(0, 0));
    const QList<QAction*> actions = dropDown->actions();
    dropDown->hide();
    if (item < 0 || item >= actions.size())
        return false;
    // A chosen item closes its menu and the main window is active again; the boxes the
    // command opens belong to the active window.
    QMainWindow* window = NativeWindow(*form_);
    window->activateWindow();
    QApplication::processEvents();
    if (QApplication::activeWindow() != window)
        return false;
    actions[item]->trigger();
    settle();
    return true;
}

WindowState ProgramWindow::State()
{
    WindowState state;
    state.menus = MenusOf(*NativeWindow(*form_));
    const TChart& chart = *form_->Chart1;
    for (int i = 0; i < chart.SeriesCount(); ++i)
        state.series.push_back(SeriesOf(*chart.Series(i)));
    for (const TLegendEntry& entry : chart.LegendEntries()) {
        int position = -1;
        for (int i = 0; i < chart.SeriesCount(); ++i)
            if (chart.Series(i) == entry.Series)
                position = i;
        state.legend.push_back({entry.Text, entry.Color, position});
    }
    state.boxes = std::move(boxes_);
    boxes_.clear();
    return state;
}

void ProgramWindow::answerBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    boxes_.push_back({box->windowTitle().toStdString(), box->text().toStdString(), IconOf(*box)});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

// As the message loop would after a click: queued events, repaints and deferred deletions.
void ProgramWindow::settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
