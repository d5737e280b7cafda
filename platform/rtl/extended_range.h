#pragma once

#include <string_view>

// Whether a decimal magnitude lies beyond the range of 80-bit extended precision, that is, rounds
// to infinity there. The magnitude is 0.digits times ten to the power scale; digits holds only
// "0" to "9" and at least one of them is not "0".
bool BeyondExtendedRange(std::string_view digits, long long scale);
