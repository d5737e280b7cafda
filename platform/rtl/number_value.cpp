#include "number_value.h"

#include "extended_range.h"
#include "sysutils.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <string>

namespace {

// When the digits and the power of ten are both exact doubles, one multiplication or division
// rounds correctly: the common case of a series file, done without a second pass over the text.
bool ConvertExactly(const NumberText& number, double& value)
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
    value = power < 0 ? digits / kPowersOfTen[-power] : digits * kPowersOfTen[power];
    return true;
}

std::string DigitsOnly(std::string_view mantissa)
{
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

// The conversion overflowed a double; decides which failure that is.
[[noreturn]] void ThrowOutOfRange(std::string_view text, const NumberText& number)
{
    const long long scale = static_cast<long long>(number.integerDigits) + number.exponent;
    if (BeyondExtendedRange(DigitsOnly(number.mantissa), scale))
        throw EConvertError(text);
    throw EOverflow();
}

// The value without its sign.
double Magnitude(std::string_view text, const NumberText& number, char separator)
{
    double value = 0;
    if (ConvertExactly(number, value))
        return value;
    if (number.integerDigits + number.fractionDigits == 0)
        return 0; // a lone separator
    const char* const first = number.withExponent.data();
    const auto result = fast_float::from_chars_advanced(
        first, first + number.withExponent.size(), value,
        fast_float::parse_options{fast_float::chars_format::general, separator});
    if (result.ec != std::errc())
        throw EConvertError(text);
    if (std::isinf(value))
        ThrowOutOfRange(text, number);
    return value;
}

}

double NumberValue(std::string_view text, const NumberText& number, char separator)
{
    const double magnitude = Magnitude(text, number, separator);
    return number.negative ? -magnitude : magnitude;
}
