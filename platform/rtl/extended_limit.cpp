#include "extended_limit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The limit is the integer (2^65 - 1) * 2^16319, whose 4933 digits end in a digit other than 0
// (no factor of five), so that a text agreeing with all of them and going on is beyond it.
constexpr int kLimitPowerOfTwo = 16319;
constexpr long long kLimitScale = 4933;

// The limit's decimal digits, worked out once: base 10^9 limbs, least significant first, doubled
// 29 bits at a time, which keeps every limb's product within 64 bits.
std::string LimitDigits()
{
    constexpr std::uint32_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs;
    for (std::uint64_t v = ~std::uint64_t{0}; v != 0; v /= kBase)
        limbs.push_back(static_cast<std::uint32_t>(v % kBase));
    const auto multiply = [&](std::uint64_t factor, std::uint64_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = limb * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        for (; carry != 0; carry /= kBase)
            limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
    };
    multiply(2, 1);  // 2^64 - 1 doubled, plus one: 2^65 - 1
    for (int left = kLimitPowerOfTwo; left > 0; left -= 29)
        multiply(std::uint64_t{1} << std::min(left, 29), 0);

    std::string digits = std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        const std::string part = std::to_string(*limb);
        digits.append(9 - part.size(), '0').append(part);
    }
    return digits;
}

}  // namespace

bool BeyondExtendedRange(std::string_view digits, long long scale)
{
    const auto firstSignificant = digits.find_first_not_of('0');
    digits.remove_prefix(firstSignificant);
    scale -= static_cast<long long>(firstSignificant);
    if (scale != kLimitScale)
        return scale > kLimitScale;

    // Only texts of the limit's order of magnitude whose conversion overflowed a double get here.
    static const std::string limit = LimitDigits();
    const auto length = std::min(digits.size(), limit.size());
    const int order = digits.substr(0, length).compare(std::string_view(limit).substr(0, length));
    if (order != 0)
        return order > 0;
    return digits.size() >= limit.size();
}
