/*
 * Composes the message, shortens it and only then converts it for Qt, then blocks in exec() until
 * the user closes the box.
 */
#include "error_box.h"

#include <QMessageBox>

#include "dialog_parent.h"
#include "error_box_text.h"
#include "forms.h"
#include "native_text.h"
#include "shortened_text.h"

void ShowErrorBox(const std::string& message)
{
    const QString text = NativeText(ShortenedText(ErrorBoxText(message)));
    QMessageBox box(QMessageBox::Critical, NativeText(Application->Title()), text,
                    QMessageBox::Ok, DialogParent());
    // Otherwise Qt guesses the format, and a message with angle brackets in it could be taken for
    // rich text and lose them.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
