#pragma once

#include <string>

// The text the error box shows for an exception's message: a "." is appended when the message
// is not empty and its last character's code is above that of ".".
std::string ErrorBoxText(const std::string& message);

// The modal error box: stop icon, one OK button, captioned with the application title. A very
// long text is shown shortened (see ShortenedText), so that the box opens and closes at once.
void ShowErrorBox(const std::string& message);
