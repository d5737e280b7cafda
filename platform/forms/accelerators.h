#pragma once

#include <string>
#include <vector>

// The captions of one menu level (the bar, or one drop-down) with the automatic accelerators
// inserted: each caption without a marker gets "&" before its first digit or ASCII letter that
// no earlier caption of the level has taken, case ignored. A marker is "&" followed by anything
// but a second "&" ("&&" is a literal ampersand); the character it marks is taken.
std::vector<std::string> InsertAccelerators(const std::vector<std::string>& captions);
