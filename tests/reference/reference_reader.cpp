/*
 * Reads series data slowly and simply, giving an outcome that another reader's can be compared
 * with. ReferenceRead cuts file contents into lines, splits a line at its first space and converts
 * X before Y. ReferenceConvert checks the grammar and collects digits, and Value hands a rebuilt
 * decimal to the C library. The first failure ends the whole read. Lines are views into the
 * contents, which must outlive them.
 */
#include "reference_reader.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <sstream>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string ConvertMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid floating point value";
    return message;
}

// The C library reads "." as the separator only under the "C" locale, whatever the process's.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// The value of sign, digits, fraction and exponent, or why there is none: beyond the 80-bit
// extended range (long double here) a conversion failure, beyond the largest double an overflow.
ReferenceNumber Value(bool negative, const std::string& integer, const std::string& fraction, bool negativeExponent,
                      long exponent)
{
    // The decimal is rebuilt with "." whatever separator the text used, and an empty part becomes
    // 0: "-,5e3" read with a comma becomes "-0.5e3".
    const std::string decimal = std::string(negative ? "-" : "") + (integer.empty() ? "0" : integer) + "."
                              + (fraction.empty() ? "0" : fraction) + "e" + (negativeExponent ? "-" : "")
                              + std::to_string(exponent);
    // The wider type is tried first because it tells the two failures apart: 1e4999 is infinite
    // even here and fails as Convert, while 1e400 is finite here but infinite as a double, an
    // Overflow.
    if (std::isinf(strtold_l(decimal.c_str(), nullptr, CLocale())))
        return {ReadFailure::Convert, 0};
    // Converted from the text again, since narrowing the long double would round twice and could
    // miss the nearest double.
    const double value = strtod_l(decimal.c_str(), nullptr, CLocale());
    if (std::isinf(value))
        return {ReadFailure::Overflow, 0};
    return {ReadFailure::None, value};
}

struct Line {
    std::string_view x;
    std::string_view y;
};

// The X text is everything before the line's first space, the Y text everything after it; with
// no space the X text is empty (and the line fails on it).
Line SplitAtFirstSpace(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return {{}, line};
    // Further spaces stay in the Y text, where ReferenceConvert skips them. A line that begins
    // with a space has an empty X text and fails.
    return {line.substr(0, space), line.substr(space + 1)};
}

}  // namespace

std::vector<std::string_view> ReferenceLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line and
        // make the read fail.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

ReferenceNumber ReferenceConvert(std::string_view text, char separator)
{
    const ReferenceNumber failure{ReadFailure::Convert, 0};
    std::size_t i = 0;
    const auto next = [&](char c) { return i < text.size() && text[i] == c; };
    const auto nextIsDigit = [&] { return i < text.size() && IsDigit(text[i]); };

    while (next(' '))
        ++i;
    bool negative = false;
    if (next('+') || next('-'))
        negative = text[i++] == '-';
    std::string integer;
    while (nextIsDigit())
        integer += text[i++];
    bool hasSeparator = false;
    std::string fraction;
    if (next(separator)) {
        hasSeparator = true;
        ++i;
        while (nextIsDigit())
            fraction += text[i++];
    }
    // A lone separator is enough to pass, so "." reads as 0, but "e5" and a bare sign are refused.
    if (integer.empty() && fraction.empty() && !hasSeparator)
        return failure;
    bool negativeExponent = false;
    long exponent = 0;
    // The exponent's digits may be missing: "1e" and "1e+" leave the exponent at 0 and read as 1.
    if (next('e') || next('E')) {
        ++i;
        if (next('+') || next('-'))
            negativeExponent = text[i++] == '-';
        // A digit is taken only while the exponent so far is below 500.
        while (nextIsDigit() && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
    }
    while (next(' '))
        ++i;
    // Text the grammar did not take makes the number invalid, exponent digits left by the limit
    // included: "1e5000" stops at 500 with a 0 left over, while "1e4999" is taken whole.
    if (i != text.size())
        return failure;
    return Value(negative, integer, fraction, negativeExponent, exponent);
}

ReadOutcome ReferenceRead(const std::vector<std::string>& contents, char separator)
{
    ReadOutcome outcome;
    for (const std::string& content : contents) {
        // Added before the lines are read, so an empty file, or one failing on its first line,
        // still counts as begun.
        outcome.files.emplace_back();
        for (std::string_view line : ReferenceLines(content)) {
            const Line texts = SplitAtFirstSpace(line);
            const ReferenceNumber x = ReferenceConvert(texts.x, separator);
            // Y is converted only when X succeeded, so X's failure is the one reported when both
            // are bad.
            const ReferenceNumber y = x.failure == ReadFailure::None ? ReferenceConvert(texts.y, separator) : x;
            const ReadFailure failure = x.failure != ReadFailure::None ? x.failure : y.failure;
            if (failure != ReadFailure::None) {
                outcome.failure = failure;
                outcome.message = failure == ReadFailure::Overflow
                                    ? "Floating point overflow"
                                    : ConvertMessage(x.failure != ReadFailure::None ? texts.x : texts.y);
                return outcome;
            }
            outcome.files.back().push_back({x.value, y.value});
        }
    }
    return outcome;
}

std::string OutcomeDifference(const ReadOutcome& expected, const ReadOutcome& actual)
{
    std::ostringstream difference;
    // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == does.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    if (expected.files.size() != actual.files.size())
        difference << "files begun: expected " << expected.files.size() << ", got " << actual.files.size() << "\n";
    for (std::size_t f = 0; f < std::min(expected.files.size(), actual.files.size()); ++f) {
        const std::vector<Point>& e = expected.files[f];
        const std::vector<Point>& a = actual.files[f];
        if (e.size() != a.size())
            difference << "file " << f << ": expected " << e.size() << " points, got " << a.size() << "\n";
        for (std::size_t i = 0; i < std::min(e.size(), a.size()); ++i)
            if (bits(e[i].x) != bits(a[i].x) || bits(e[i].y) != bits(a[i].y)) {
                difference << std::hexfloat << "file " << f << " point " << i << ": expected (" << e[i].x << ", "
                           << e[i].y << "), got (" << a[i].x << ", " << a[i].y << ")\n";
                break;
            }
    }
    if (expected.failure != actual.failure || expected.message != actual.message)
        difference << "failure: expected " << static_cast<int>(expected.failure) << " \"" << expected.message
                   << "\", got " << static_cast<int>(actual.failure) << " \"" << actual.message << "\"\n";
    return difference.str();
}
