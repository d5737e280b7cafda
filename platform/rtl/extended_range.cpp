#include "extended_range.h"

#include <algorithm>

namespace {

// The smallest magnitude that rounds to infinity in extended precision, (2^64 - 1/2) * 2^16320,
// as 0.kThresholdDigits * 10^kThresholdScale. Sixty digits settle every text that does not agree
// with it that far; one that does counts as beyond.
constexpr std::string_view kThresholdDigits =
    "118973149535723176505351158982948866796625400469556721895650";
constexpr long long kThresholdScale = 4933;

}

bool BeyondExtendedRange(std::string_view digits, long long scale)
{
    const auto firstSignificant = digits.find_first_not_of('0');
    digits.remove_prefix(firstSignificant);
    scale -= static_cast<long long>(firstSignificant);
    if (scale != kThresholdScale)
        return scale > kThresholdScale;

    const auto length = std::min(digits.size(), kThresholdDigits.size());
    const int order = digits.substr(0, length).compare(kThresholdDigits.substr(0, length));
    if (order != 0)
        return order > 0;
    return digits.size() >= kThresholdDigits.size();
}
