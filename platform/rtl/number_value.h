#pragma once

#include "number_text.h"

#include <cstdint>
#include <string_view>

// The correctly rounded double of a number the grammar accepted. text is the whole text it was
// read from, for the message. Throws EConvertError beyond the 80-bit extended range, EOverflow
// beyond the largest double; below the smallest double gives a denormal or zero.
double NumberValue(std::string_view text, const NumberText& number, char separator);

// When the digits and the power of ten are both exact doubles, one multiplication or division
// rounds correctly: the common case of a series file, done without a second pass over the text.
// Sets value to the signed result and returns true, false when the number needs NumberValue.
// Defined here so that it inlines into a reader's loop.
inline bool ConvertExactly(const NumberText& number, double& value)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
    constexpr int kLargestExactPower = 22;

    if (!number.DigitsExact() || number.digits > kLargestExactInteger)
        return false;
    const long long power = number.exponent - static_cast<long long>(number.fractionDigits);
    if (power < -kLargestExactPower || power > kLargestExactPower)
        return false;
    const double digits = static_cast<double>(number.digits);
    const double magnitude =
        power < 0 ? digits / kPowersOfTen[-power] : digits * kPowersOfTen[power];
    value = number.negative ? -magnitude : magnitude;
    return true;
}
