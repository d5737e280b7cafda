#pragma once

#include <bit>
#include <cstdint>

// The order of points by X: -0 as 0, NaN after every number. XOrderKey gives it as an unsigned
// number for comparisons and radix sorts: the negative values below all others, each in
// reverse. Sorting by these keys, digit after digit of kXOrderDigitBits bits, least significant
// first, keeps equal X in their order.
constexpr std::uint64_t XOrderKey(double x)
{
    if (x != x)
        return ~std::uint64_t{0};
    const auto bits = std::bit_cast<std::uint64_t>(x == 0 ? 0.0 : x);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Whether a comes before b in that order; what XOrderKey(a) < XOrderKey(b) says, without the keys.
constexpr bool XBefore(double a, double b)
{
    return a < b || (b != b && a == a);
}

constexpr int kXOrderDigitBits = 11;
constexpr int kXOrderDigits = (64 + kXOrderDigitBits - 1) / kXOrderDigitBits;
