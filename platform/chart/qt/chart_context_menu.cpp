#include "chart_context_menu.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

#include "chart.h"
#include "chart_picture.h"
#include "chart_widget.h"
#include "forms.h"
#include "replace_file.h"
#include "save_picture_dialog.h"

namespace {

// A right button that moves this far (in either direction) from where it went down drags; it
// opens no menu when it comes up.
constexpr int kLeastDrag = 3;

}  // namespace

ChartContextMenu::ChartContextMenu(TChart& chart, ChartWidget& widget)
    : QObject(&widget), chart_(chart), widget_(widget), menu_(new QMenu(&widget))
{
    addCommand(QStringLiteral("&Copy Picture"), QKeySequence(Qt::CTRL | Qt::Key_C), &ChartContextMenu::copyPicture);
    copyValue_ = addCommand(QStringLiteral("Copy &Value"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                            &ChartContextMenu::copyValue);
    copyValue_->setEnabled(false);
    widget_.setReadoutListener([this] { copyValue_->setEnabled(widget_.readoutPoint().has_value()); });
    addCommand(QStringLiteral("&Save Picture As\u2026"), QKeySequence(Qt::CTRL | Qt::Key_S),
               &ChartContextMenu::savePicture);
    showAll_ = addCommand(QStringLiteral("Show &All"), {}, &ChartContextMenu::showAll);
    connect(menu_, &QMenu::aboutToShow, this, [this] { showAll_->setEnabled(chart_.Zoomed()); });
    addAxisItems();
    // Shift+F10 is the desktop's other key for a context menu; the Menu key arrives as a
    // context menu event.
    auto* keyboardMenu = new QAction(this);
    keyboardMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    keyboardMenu->setShortcutContext(Qt::WidgetShortcut);
    connect(keyboardMenu, &QAction::triggered, this, [this] { popup(widget_.rect().center()); });
    widget_.addAction(keyboardMenu);
    // The chart takes the focus (a click, Tab) for its own keys.
    widget_.setFocusPolicy(Qt::StrongFocus);
    widget_.installEventFilter(this);
}

QAction* ChartContextMenu::addCommand(const QString& text, const QKeySequence& shortcut,
                                      void (ChartContextMenu::*command)())
{
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    // Wherever the focus is in the chart's window: right after a load nothing has it yet.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this,
            [this, command] { Application->HandleEvent([&] { (this->*command)(); }); });
    widget_.addAction(action);
    menu_->addAction(action);
    return action;
}

bool ChartContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &widget_)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        // The window system's own context menu event of the right button comes as it goes
        // down, before anyone knows whether it drags: the button's release decides instead.
        const auto& request = static_cast<const QContextMenuEvent&>(*event);
        if (request.reason() != QContextMenuEvent::Mouse)
            popup(widget_.rect().center());
        return true;
    }
    return watchRightButton(*event);
}

// The widget itself scrolls on a right drag. Until the button has moved far enough to drag,
// its moves are held back: a click then leaves the view as it was, and the first move that
// drags scrolls the whole way from where the button went down.
bool ChartContextMenu::watchRightButton(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (mouse.button() == Qt::RightButton)
            rightClickFrom_ = mouse.position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        if (!rightClickFrom_)
            break;
        const QPoint moved = static_cast<const QMouseEvent&>(event).position().toPoint() - *rightClickFrom_;
        if (std::abs(moved.x()) < kLeastDrag && std::abs(moved.y()) < kLeastDrag)
            return true;
        rightClickFrom_.reset();
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (mouse.button() == Qt::RightButton && rightClickFrom_) {
            rightClickFrom_.reset();
            popup(mouse.position().toPoint());
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void ChartContextMenu::popup(QPoint at)
{
    menu_->popup(widget_.mapToGlobal(at));
}

// Until the user chooses, the chart's size on screen in the screen's own pixels: the picture is
// then the screen's, pixel for pixel.
PictureOptions ChartContextMenu::pictureOptions() const
{
    const double ratio = widget_.devicePixelRatioF();
    const QSize onScreen(qRound(widget_.width() * ratio), qRound(widget_.height() * ratio));
    return chosen_.value_or(PictureOptions{onScreen, PictureBackground::AsOnScreen});
}

// The image for applications that take images, and the PNG of the very same pixels for those
// that ask for PNG bytes, so that Qt does not encode the image again its own way.
void ChartContextMenu::copyPicture()
{
    const QImage picture = ChartImage(chart_, widget_, pictureOptions());
    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setData(QStringLiteral("image/png"), PngBytes(picture));
    QGuiApplication::clipboard()->setMimeData(data);
}

void ChartContextMenu::copyValue()
{
    if (const std::optional<ChartPoint> point = widget_.readoutPoint())
        QGuiApplication::clipboard()->setText(QString::fromStdString(ReadoutValuesText(chart_, *point)));
}

void ChartContextMenu::savePicture()
{
    const std::optional<PictureFile> file = ChoosePictureFile(widget_.window(), pictureOptions());
    if (!file)
        return;
    chosen_ = file->options;
    const QByteArray bytes = ChartPicture(chart_, widget_, file->format, file->options);
    ReplaceFile(QFile::encodeName(file->fileName).toStdString(),
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void ChartContextMenu::showAll()
{
    chart_.UndoZoom();
}

// The axes' kinds belong to the chart: the items only show and change them.
void ChartContextMenu::addAxisItems()
{
    menu_->addSeparator();
    const auto addAxisItem = [this](const QString& text, Qt::Key key, bool LogAxes::* axis) {
        auto* action = new QAction(text, this);
        action->setCheckable(true);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetShortcut);
        // A switch refused (no room for the points shown) keeps the axes, and the item's check.
        connect(action, &QAction::triggered, this, [this, action, axis] {
            Application->HandleEvent([&] {
                LogAxes log = chart_.Logarithmic();
                log.*axis = !(log.*axis);
                chart_.SetLogarithmic(log);
            });
            action->setChecked(chart_.Logarithmic().*axis);
        });
        connect(menu_, &QMenu::aboutToShow, action, [this, action, axis] { action->setChecked(chart_.Logarithmic().*axis); });
        widget_.addAction(action);
        menu_->addAction(action);
    };
    addAxisItem(QStringLiteral("Logarithmic &X"), Qt::Key_G, &LogAxes::x);
    addAxisItem(QStringLiteral("Logarithmic &Y"), Qt::Key_L, &LogAxes::y);
}
