#include "sysutils.h"

#include "extended_range.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <string>

namespace {

// The parts of a text that the grammar accepted: the number is
// sign digits[separator digits] times ten to the power exponent.
struct NumberText {
    bool negative = false;
    std::string_view mantissa;   // digits with at most one separator, never empty
    std::string_view withExponent; // mantissa and the exponent as it was taken
    int exponent = 0;            // signed
    std::size_t integerDigits = 0;
};

constexpr int kExponentCap = 500;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One pass over the text; false when it is not a number.
bool ScanNumber(std::string_view text, char separator, NumberText& number)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ')
        ++p;
    if (p != end && (*p == '+' || *p == '-'))
        number.negative = *p++ == '-';

    const char* const mantissa = p;
    while (p != end && IsDigit(*p))
        ++p;
    number.integerDigits = static_cast<std::size_t>(p - mantissa);
    if (p != end && *p == separator) {
        ++p;
        while (p != end && IsDigit(*p))
            ++p;
    }
    if (p == mantissa)
        return false;
    number.mantissa = {mantissa, static_cast<std::size_t>(p - mantissa)};

    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        // Digits are taken only while the exponent is below the cap; a further one is left over.
        int exponent = 0;
        while (p != end && IsDigit(*p) && exponent < kExponentCap)
            exponent = exponent * 10 + (*p++ - '0');
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    number.withExponent = {mantissa, static_cast<std::size_t>(p - mantissa)};

    while (p != end && *p == ' ')
        ++p;
    return p == end;
}

std::string DigitsOnly(std::string_view mantissa)
{
    std::string digits;
    for (char c : mantissa)
        if (IsDigit(c))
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

}

double StrToFloat(std::string_view text)
{
    const char separator = FormatSettings.DecimalSeparator;
    NumberText number;
    if (!ScanNumber(text, separator, number))
        throw EConvertError(text);
    if (number.mantissa.size() == 1 && number.mantissa[0] == separator)
        return number.negative ? -0.0 : 0.0;

    double value = 0;
    const auto result = fast_float::from_chars_advanced(
        number.withExponent.data(), number.withExponent.data() + number.withExponent.size(), value,
        fast_float::parse_options{fast_float::chars_format::general, separator});
    if (result.ec != std::errc())
        throw EConvertError(text);
    if (std::isinf(value))
        ThrowOutOfRange(text, number);
    return number.negative ? -value : value;
}
