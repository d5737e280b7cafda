#pragma once

#include <string_view>

// Whether a file name matches a wildcard mask: "*" stands for any run of characters, "?" for
// any one character, and letters match whatever their case.
bool MatchesMask(std::string_view name, std::string_view mask);
