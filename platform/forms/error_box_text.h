#pragma once

#include <string>

// The text the error box shows for an exception's message: a "." is appended when the message
// is not empty and its last character's code is above that of ".".
std::string ErrorBoxText(const std::string& message);
