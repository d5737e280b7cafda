#include "number_text.h"

namespace {

constexpr int kExponentCap = 500;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the digit loop has to check for the end of the text, or may rely on the byte at the
// end being readable and no digit.
enum class DigitsEnd { Checked, AtNonDigit };

// Reads the digits at p into value (wrapping when there are too many); returns the end.
template <DigitsEnd digitsEnd>
const char* ReadDigits(const char* p, const char* end, std::uint64_t& value)
{
    std::uint64_t digits = value;
    for (; digitsEnd == DigitsEnd::AtNonDigit || p != end; ++p) {
        const auto digit = static_cast<unsigned char>(*p - '0');
        if (digit > 9)
            break;
        digits = digits * 10 + digit;
    }
    value = digits;
    return p;
}

template <DigitsEnd digitsEnd>
const char* Scan(const char* p, const char* end, char separator, NumberText& number)
{
    if (p != end && (*p == '+' || *p == '-'))
        number.negative = *p++ == '-';

    const char* const mantissa = p;
    p = ReadDigits<digitsEnd>(p, end, number.digits);
    number.integerDigits = static_cast<std::size_t>(p - mantissa);
    if (p != end && *p == separator) {
        const char* const fraction = ++p;
        p = ReadDigits<digitsEnd>(p, end, number.digits);
        number.fractionDigits = static_cast<std::size_t>(p - fraction);
    }
    if (p == mantissa)
        return nullptr;
    number.mantissa = {mantissa, static_cast<std::size_t>(p - mantissa)};

    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        // A digit after the cap is reached is left over, so the text fails.
        int exponent = 0;
        while (p != end && IsDigit(*p) && exponent < kExponentCap)
            exponent = exponent * 10 + (*p++ - '0');
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    number.withExponent = {mantissa, static_cast<std::size_t>(p - mantissa)};
    return p;
}

template <DigitsEnd digitsEnd>
bool ScanText(std::string_view text, char separator, NumberText& number)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ')
        ++p;
    p = Scan<digitsEnd>(p, end, separator, number);
    if (p == nullptr)
        return false;
    while (p != end && *p == ' ')
        ++p;
    return p == end;
}

}

const char* ScanNumber(const char* p, const char* end, char separator, NumberText& number)
{
    return Scan<DigitsEnd::Checked>(p, end, separator, number);
}

const char* ScanNumberBeforeNonDigit(const char* p, const char* end, char separator,
                                     NumberText& number)
{
    return Scan<DigitsEnd::AtNonDigit>(p, end, separator, number);
}

bool ScanNumberText(std::string_view text, char separator, NumberText& number)
{
    return ScanText<DigitsEnd::Checked>(text, separator, number);
}

bool ScanNumberTextBeforeNonDigit(std::string_view text, char separator, NumberText& number)
{
    return ScanText<DigitsEnd::AtNonDigit>(text, separator, number);
}
