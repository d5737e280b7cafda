#include "number_grammar.h"

#include "extended_limit.h"
#include "line_breaks.h"
#include "sysutils.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int kExponentCap = 500;

// A text that the grammar accepted: sign, digits with at most one separator, and an optional
// exponent. Its value is the mantissa's digits times ten to the power exponent, less one for
// each fraction digit.
struct NumberText {
    bool negative = false;
    std::string_view mantissa;     // digits with at most one separator; never empty
    std::string_view withExponent; // the mantissa followed by the exponent as it was read
    std::size_t integerDigits = 0;
    std::size_t fractionDigits = 0;
    int exponent = 0;
    // The mantissa's digits read as one integer; only meaningful when there are at most
    // kExactDigits of them, since it wraps beyond.
    std::uint64_t digits = 0;

    static constexpr std::size_t kExactDigits = 19;
    bool DigitsExact() const { return integerDigits + fractionDigits <= kExactDigits; }
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// How a scan knows where its text ends: at end, tested at every byte (Checked); at end, but with
// a byte past it that is no digit, so that only the digit loops may skip the test
// (BeforeNonDigit); or at a byte past the text that is a line break or NUL, which stops every
// part of a number, so that no test is needed (BeforeLineEnd).
enum class ScanEnd { Checked, BeforeNonDigit, BeforeLineEnd };

constexpr ScanEnd ScanEndOf(TextEnd end)
{
    return end == TextEnd::Checked ? ScanEnd::Checked : ScanEnd::BeforeNonDigit;
}

// Whether p may be read: short of the end, or a byte that stops the scan anyway.
template <ScanEnd scanEnd>
bool Readable(const char* p, const char* end)
{
    return scanEnd == ScanEnd::BeforeLineEnd || p != end;
}

// Reads the digits at p into value (wrapping when there are too many); returns the end.
template <ScanEnd scanEnd>
const char* ReadDigits(const char* p, const char* end, std::uint64_t& value)
{
    std::uint64_t digits = value;
    for (; scanEnd != ScanEnd::Checked || p != end; ++p) {
        const auto digit = static_cast<unsigned char>(*p - '0');
        if (digit > 9)
            break;
        digits = digits * 10 + digit;
    }
    value = digits;
    return p;
}

// Reads the longest sign, mantissa and exponent that start at p, filling number, and returns
// where they end; nullptr when there is no mantissa.
template <ScanEnd scanEnd>
const char* Scan(const char* p, const char* end, char separator, NumberText& number)
{
    if (Readable<scanEnd>(p, end) && (*p == '+' || *p == '-'))
        number.negative = *p++ == '-';

    const char* const mantissa = p;
    p = ReadDigits<scanEnd>(p, end, number.digits);
    number.integerDigits = static_cast<std::size_t>(p - mantissa);
    if (Readable<scanEnd>(p, end) && *p == separator) {
        const char* const fraction = ++p;
        p = ReadDigits<scanEnd>(p, end, number.digits);
        number.fractionDigits = static_cast<std::size_t>(p - fraction);
    }
    if (p == mantissa)
        return nullptr;
    number.mantissa = {mantissa, static_cast<std::size_t>(p - mantissa)};

    if (Readable<scanEnd>(p, end) && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (Readable<scanEnd>(p, end) && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        // A digit after the cap is reached is left over, so the text fails.
        int exponent = 0;
        while (Readable<scanEnd>(p, end) && IsDigit(*p) && exponent < kExponentCap)
            exponent = exponent * 10 + (*p++ - '0');
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    number.withExponent = {mantissa, static_cast<std::size_t>(p - mantissa)};
    return p;
}

const char* SkipSpaces(const char* p, const char* end)
{
    while (p != end && *p == ' ')
        ++p;
    return p;
}

// The whole text against the grammar: spaces, the number, spaces. False when it is no number.
template <ScanEnd scanEnd>
bool ScanText(std::string_view text, char separator, NumberText& number)
{
    const char* const end = text.data() + text.size();
    const char* p = Scan<scanEnd>(SkipSpaces(text.data(), end), end, separator, number);
    return p != nullptr && SkipSpaces(p, end) == end;
}

// When the digits and the power of ten are both exact doubles, one multiplication or division
// rounds correctly: the common case of a series file, done without a second pass over the text.
// Sets value to the signed result and returns true, false when the number needs the full way.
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
    const double magnitude =
        power < 0 ? digits / kPowersOfTen[-power] : digits * kPowersOfTen[power];
    value = number.negative ? -magnitude : magnitude;
    return true;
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

// The value without its sign, for a number that ConvertExactly leaves, by a correctly rounding
// routine that follows the separator it is given rather than a locale.
double Magnitude(std::string_view text, const NumberText& number, char separator)
{
    if (number.integerDigits + number.fractionDigits == 0)
        return 0; // a lone separator
    double value = 0;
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

// The signed value of a number that ConvertExactly leaves; kept out of the common path.
[[gnu::noinline]] double RoundedValue(std::string_view text, const NumberText& number, char separator)
{
    const double magnitude = Magnitude(text, number, separator);
    return number.negative ? -magnitude : magnitude;
}

// The double of an accepted number; text is the whole text it was read from, for the message.
double Value(std::string_view text, const NumberText& number, char separator)
{
    double value = 0;
    return ConvertExactly(number, value) ? value : RoundedValue(text, number, separator);
}

template <TextEnd textEnd>
double ConvertText(std::string_view text, char separator)
{
    NumberText number;
    if (!ScanText<ScanEndOf(textEnd)>(text, separator, number))
        throw EConvertError(text);
    return Value(text, number, separator);
}

}

double ConvertNumberText(std::string_view text, char separator, TextEnd end)
{
    return end == TextEnd::Checked ? ConvertText<TextEnd::Checked>(text, separator)
                                   : ConvertText<TextEnd::BeforeNonDigit>(text, separator);
}

const char* ConvertLeadingNumber(const char* text, char separator, NumberStop stop, double& value)
{
    NumberText number;
    const char* const end = Scan<ScanEnd::BeforeLineEnd>(text, nullptr, separator, number);
    if (end == nullptr)
        return nullptr;
    const bool stopped = stop == NumberStop::Space ? *end == ' ' : IsLineBreak(*end) || *end == kEndOfText;
    if (!stopped)
        return nullptr;
    value = Value({text, static_cast<std::size_t>(end - text)}, number, separator);
    return end;
}

double StrToFloat(std::string_view text)
{
    return ConvertNumberText(text, FormatSettings.DecimalSeparator);
}
