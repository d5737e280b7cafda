/*
 * Builds a form as three nested widgets, a window around a scroll area around the client area, and
 * passes the form's properties on to them. Title, position and menu go to the window; colours,
 * font and control layout go to the client area, whose children inherit its font. ScaleLayout
 * works on the font and controls present when it is called, so it has to follow SetFont and the
 * placing of the controls.
 */
#include <QFontMetrics>
#include <QScreen>
#include <QScrollArea>
#include <cassert>

#include "form_native.h"
#include "forms.h"
#include "layout_scaling.h"
#include "menu_native.h"
#include "menus.h"
#include "native_color.h"
#include "native_text.h"
#include "program_icon.h"

TForm::TForm(TComponent* owner) : TComponent(owner), native_(std::make_unique<Native>())
{
    native_->window = std::make_unique<FormWindow>();
    native_->window->setWindowIcon(ProgramIcon());
    native_->scrollArea = new QScrollArea(native_->window.get());
    native_->scrollArea->setFrameShape(QFrame::NoFrame);
    native_->window->setCentralWidget(native_->scrollArea);
    native_->clientArea = new ClientArea(*native_->scrollArea);
}

TForm::~TForm()
{
    // The owned components go while native_ still exists; the base class destructor runs only
    // after the members, and with them the window, are gone.
    DestroyComponents();
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    native_->window->move(left, top);
    native_->window->resize(width, height);
}

void TForm::SetCaption(const std::string& caption)
{
    caption_ = caption;
    native_->window->setWindowTitle(NativeText(caption));
}

void TForm::SetColor(TColor color)
{
    // Starting from the current palette keeps the text colours that SetFont put there, as SetFont
    // keeps this background.
    QPalette palette = native_->clientArea->palette();
    palette.setColor(QPalette::Window, NativeColor(color));
    native_->clientArea->setPalette(palette);
    native_->clientArea->setAutoFillBackground(true);
}

void TForm::SetFont(const std::string& name, int height, TColor color)
{
    assert(height < 0 && "TForm::SetFont: give the height as a negative character height");
    // Kept with its sign for ScaleLayout; Qt takes the positive size, so -13 becomes 13 pixels.
    fontHeight_ = height;
    QFont font(NativeText(name));
    font.setPixelSize(-height);
    native_->clientArea->setFont(font);
    QPalette palette = native_->clientArea->palette();
    palette.setColor(QPalette::WindowText, NativeColor(color));
    palette.setColor(QPalette::Text, NativeColor(color));
    native_->clientArea->setPalette(palette);
}

void TForm::SetMenu(TMainMenu* menu)
{
    // The window takes ownership of the bar. Built() then marks the accelerators, and from then on
    // changes to the bar mark them anew.
    native_->window->setMenuBar(menu->native_->bar);
    menu->Built();
}

void TForm::ScaleLayout(int designPixelsPerInch, int designTextHeight)
{
    const int pixelsPerInch = qRound(native_->window->screen()->logicalDotsPerInch());
    if (pixelsPerInch == designPixelsPerInch)
        return;

    QFont font = native_->clientArea->font();
    // The font is scaled before it is measured, because the controls are scaled by the height of
    // the text they will really show. When no negative height is stored, the client area's font is
    // measured as it is.
    if (fontHeight_ < 0) {
        fontHeight_ = ScaledFontHeight(fontHeight_, pixelsPerInch, designPixelsPerInch);
        font.setPixelSize(-fontHeight_);
        native_->clientArea->setFont(font);
    }
    const int textHeight = QFontMetrics(font).height();
    for (QObject* child : native_->clientArea->children()) {
        if (!child->isWidgetType())
            continue;
        auto* control = static_cast<QWidget*>(child);
        const QRect place = control->geometry();
        const ControlBounds scaled = ScaledBounds({place.x(), place.y(), place.width(), place.height()},
                                                  textHeight, designTextHeight);
        // Replaces the geometry it was computed from, so another call would start from the scaled
        // bounds and not from the design.
        control->setGeometry(scaled.left, scaled.top, scaled.width, scaled.height);
    }
}

void TForm::Show()
{
    native_->window->show();
}

void TForm::Close()
{
    native_->window->close();
}
