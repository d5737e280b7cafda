#pragma once

#include <string_view>

// Whether the magnitude 0.digits times ten to the power scale is at or beyond the smallest
// magnitude that rounds to infinity in 80-bit extended precision, (2^64 - 1/2) * 2^16320, judged
// against that limit's every digit. digits holds only "0" to "9", at least one of them not "0".
bool BeyondExtendedRange(std::string_view digits, long long scale);
