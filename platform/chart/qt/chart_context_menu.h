#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QAction;
class QMenu;
class QWidget;
class TChart;

// The chart's context menu: Copy Picture (Ctrl+C) puts the chart as shown on the clipboard,
// Save Picture As... (Ctrl+S) saves it as PNG, SVG or PDF, Show All restores the automatic
// ranges; below them, Logarithmic X (G) and Logarithmic Y (L) turn each axis logarithmic and
// back. It opens on a right click that does not drag (a right drag scrolls, as before), on
// the Menu key and on Shift+F10; the shortcuts work while the chart has the keyboard focus.
// Lives as long as the widget it serves, as its child.
class ChartContextMenu : public QObject {
public:
    ChartContextMenu(TChart& chart, QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& text, const QKeySequence& shortcut, void (ChartContextMenu::*command)());
    // Whether the event is held back from the widget.
    bool watchRightButton(const QEvent& event);
    // Opens the menu with its top left at a point of the widget.
    void popup(QPoint at);
    void copyPicture();
    void savePicture();
    void showAll();
    // The axes' check items, placed after the commands above.
    void addAxisItems();

    TChart& chart_;
    QWidget& widget_;
    QMenu* menu_;
    QAction* showAll_;
    // Where the right button went down, while it is down and has not dragged.
    std::optional<QPoint> rightClickFrom_;
};
