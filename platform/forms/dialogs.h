#pragma once

#include <string>

// The modal message dialog: no icon, the application title as caption, the text wrapped at half
// the screen's width, one OK button that Enter and Esc press too, centred on the screen.
void ShowMessage(const std::string& text);
