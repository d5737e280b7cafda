#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

#include "chart_picture.h"

class ChartWidget;
class QAction;
class QMenu;
class TChart;

// The chart's context menu: Copy Picture (Ctrl+C) puts the chart's picture on the clipboard,
// Copy Value (Ctrl+Shift+C, while the readout shows a point) its X and Y as text, Save Picture
// As... (Ctrl+S) saves the picture as PNG, SVG or PDF, Show All restores the automatic ranges;
// below them, Logarithmic X (G) and Logarithmic Y (L) turn each axis logarithmic and back.
// A picture has the size and background last chosen for a saved one, until then the chart's
// size on screen and its background. The menu opens on a right click that does not drag (a
// right drag scrolls, as before), on the Menu key and on Shift+F10; the picture and value
// shortcuts work anywhere in the chart's window, G and L while the chart has the keyboard focus.
// Lives as long as the widget it serves, as its child.
class ChartContextMenu : public QObject {
public:
    ChartContextMenu(TChart& chart, ChartWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& text, const QKeySequence& shortcut, void (ChartContextMenu::*command)());
    // Whether the event is held back from the widget.
    bool watchRightButton(const QEvent& event);
    // Opens the menu with its top left at a point of the widget.
    void popup(QPoint at);
    void copyPicture();
    void copyValue();
    void savePicture();
    void showAll();
    PictureOptions pictureOptions() const;
    // The axes' check items, placed after the commands above.
    void addAxisItems();

    TChart& chart_;
    ChartWidget& widget_;
    QMenu* menu_;
    QAction* copyValue_;
    QAction* showAll_;
    // What the user chose for the last picture saved, kept until the program ends.
    std::optional<PictureOptions> chosen_;
    // Where the right button went down, while it is down and has not dragged.
    std::optional<QPoint> rightClickFrom_;
};
