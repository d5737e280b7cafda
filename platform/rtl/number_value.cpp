/*
 * Turns an accepted number into a double. ConvertExactly gets the first try, and only what it
 * declines goes through fast_float; an infinite result there is sorted into one of two exceptions
 * by its decimal digits. The sign goes on last, because the slow path parses from the mantissa on.
 */
#include "number_value.h"

#include "extended_range.h"
#include "sysutils.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <string>

namespace {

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
    // The scale puts the point before the first digit: 123.4e5 gives 3 + 5 = 8, for 0.1234e8.
    const long long scale = static_cast<long long>(number.integerDigits) + number.exponent;
    if (BeyondExtendedRange(DigitsOnly(number.mantissa), scale))
        throw EConvertError(text);
    throw EOverflow();
}

// The value without its sign, for a number that ConvertExactly leaves.
double Magnitude(std::string_view text, const NumberText& number, char separator)
{
    double value = 0;
    // Reached only with an exponent beyond 22 either way, such as ".e30"; for smaller ones
    // ConvertExactly has already returned zero.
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
    double value = 0;
    if (ConvertExactly(number, value))
        return value;
    const double magnitude = Magnitude(text, number, separator);
    return number.negative ? -magnitude : magnitude;
}
