#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>

#include "dialog_parent.h"
#include "dialogs.h"
#include "forms.h"
#include "native_text.h"
#include "shortened_text.h"

namespace {

// whole with a line break wherever it runs wider than width pixels in font.
QString Wrapped(const QString& whole, const QFont& font, int width)
{
    QStringList lines;
    for (const QString& paragraph : whole.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString text = paragraph.mid(line.textStart(), line.textLength());
            // A line broken at a space keeps that space at its end, where it only adds width.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            lines << text;
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

// Qt sizes a message box by limits of its own and places it over its parent; this one breaks
// its text at half the screen's width and sits in the middle of the screen.
class MessageDialog : public QMessageBox {
public:
    MessageDialog(const QString& title, const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::NoIcon, title, QString(), QMessageBox::Ok, parent)
    {
        setTextFormat(Qt::PlainText);
        setDefaultButton(QMessageBox::Ok);
        setEscapeButton(QMessageBox::Ok);
        label_ = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        setText(Wrapped(text, label_->font(), screen()->geometry().width() / 2));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        // The lines are broken already; Qt's own wrapping would break them again narrower.
        if (label_->wordWrap()) {
            label_->setWordWrap(false);
            layout()->activate();
            const QSize needed = layout()->totalMinimumSize();
            setFixedSize(qMax(width(), needed.width()), needed.height());
        }
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->geometry().center());
        move(frame.topLeft());
    }

private:
    QLabel* label_;
};

}  // namespace

void ShowMessage(const std::string& text)
{
    MessageDialog box(NativeText(Application->Title()), NativeText(ShortenedText(text)),
                      DialogParent());
    box.exec();
}
