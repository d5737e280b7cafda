#pragma once

#include <string>

// The modal error box: stop icon, one OK button, captioned with the application title. A very
// long text is shown shortened (see ShortenedText), so that the box opens and closes at once.
void ShowErrorBox(const std::string& message);
