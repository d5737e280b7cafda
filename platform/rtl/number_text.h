#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A text that the number grammar accepted: sign, digits with at most one separator, and an
// optional exponent, with spaces around. Its value is the mantissa's digits times ten to the
// power exponent, less one for each fraction digit.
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

// Reads the longest sign, mantissa and exponent that start at p, filling number, and returns
// where they end; nullptr when there is no mantissa. The exponent takes digits only while it is
// below 500.
const char* ScanNumber(const char* p, const char* end, char separator, NumberText& number);

// ScanNumber for a text whose byte at end is readable and is no digit, such as a line still in
// its reader's buffer: the digits then stop there without a check for the end.
const char* ScanNumberBeforeNonDigit(const char* p, const char* end, char separator,
                                     NumberText& number);

// Checks the whole text against the grammar in one pass: spaces (0x20 only), the number, spaces.
// Fills number; false when the text is not a number.
bool ScanNumberText(std::string_view text, char separator, NumberText& number);

// ScanNumberText for a text whose byte just after it is readable and is no digit.
bool ScanNumberTextBeforeNonDigit(std::string_view text, char separator, NumberText& number);
