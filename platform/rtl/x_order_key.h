#pragma once

#include <bit>
#include <cstdint>

// The order in which points are sorted by X, as an unsigned number for a radix sort: -0 as 0,
// the negative values below all others, each in reverse, NaN after every number. Sorting by
// these keys, digit after digit of kXOrderDigitBits bits, least significant first, keeps equal X
// in their order.
constexpr std::uint64_t XOrderKey(double x)
{
    if (x != x)
        return ~std::uint64_t{0};
    const auto bits = std::bit_cast<std::uint64_t>(x == 0 ? 0.0 : x);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

constexpr int kXOrderDigitBits = 11;
constexpr int kXOrderDigits = (64 + kXOrderDigitBits - 1) / kXOrderDigitBits;
