#include "sysutils.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "decimal_separator.h"

// Public number strings with their correctly rounded values: each line holds the bits of the
// half, single, double and quadruple precision values in hexadecimal, then the string.

namespace {

struct NumberString {
    std::string file;
    std::string text;
    std::uint64_t doubleBits;
    bool beyondExtendedRange; // the quadruple value is infinite: same exponent range as extended
};

std::vector<NumberString> LoadNumberStrings()
{
    std::vector<NumberString> strings;
    for (const auto& entry : std::filesystem::directory_iterator(NUMBER_STRINGS_DIR)) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        std::string half, single, dbl, quad, text;
        while (in >> half >> single >> dbl >> quad >> text) {
            // The top four hex digits hold the sign and the 15 exponent bits of the quadruple
            // value. Masking with 0x7FFF drops the sign, and all ones then mean infinity: 7FFF and
            // FFFF both qualify.
            const std::uint64_t quadTop = std::stoull(quad.substr(0, 4), nullptr, 16);
            strings.push_back({entry.path().filename().string(), text,
                               std::stoull(dbl, nullptr, 16), (quadTop & 0x7FFF) == 0x7FFF});
        }
    }
    return strings;
}

bool AllDigits(std::string_view s)
{
    // True for an empty view too, which is how "5.", ".5" and even "." pass as mantissas.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number grammar restated on its own, for texts with "." as the separator: spaces around,
// one sign, digits with at most one separator and at least one character, then an exponent whose
// digits stop once the value read reaches 500 (so all digits but the last must read below 500).
bool GrammarAccepts(std::string_view s)
{
    // Rejects empty and all-space texts first, so that front() below has a character to read.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    if (s.front() == '+' || s.front() == '-')
        s.remove_prefix(1);

    const auto e = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, e);
    const auto point = mantissa.find('.');
    // Without a point, substr(0, npos) checks the whole mantissa. A second point lands in the part
    // after the first and fails as a non-digit.
    if (mantissa.empty() || !AllDigits(mantissa.substr(0, point))
        || (point != std::string_view::npos && !AllDigits(mantissa.substr(point + 1))))
        return false;
    if (e == std::string_view::npos)
        return true;

    std::string_view exponent = s.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-'))
        exponent.remove_prefix(1);
    // An exponent without digits is accepted, so "1e" and "1e+" are numbers.
    if (!AllDigits(exponent))
        return false;
    if (exponent.size() < 2)
        return true;
    std::string_view allButLast = exponent.substr(0, exponent.size() - 1);
    // Leading zeros add nothing to the value. If there are only zeros, the search returns npos,
    // and min cuts that to the length, leaving an empty view that is accepted.
    allButLast.remove_prefix(std::min(allButLast.find_first_not_of('0'), allButLast.size()));
    // For 4999 the digits before the last read 499, so it passes; for 5000 they read 500, so it
    // fails. Testing the length first keeps stoi from overflowing on long exponents.
    return allButLast.size() < 3
        || (allButLast.size() == 3 && std::stoi(std::string(allButLast)) < 500);
}

enum class Expected { Value, ConvertError, Overflow };

Expected ExpectedOutcome(const NumberString& n)
{
    // Comes before the overflow test because a value beyond the extended range has an infinite
    // double as well: 1e400 overflows, while 1e4999 is a conversion error.
    if (!GrammarAccepts(n.text) || n.beyondExtendedRange)
        return Expected::ConvertError;
    if ((n.doubleBits & 0x7FF0000000000000) == 0x7FF0000000000000)
        return Expected::Overflow;
    return Expected::Value;
}

// Empty when the conversion met the expectation, else what went wrong.
std::string Mismatch(const NumberString& n, const std::string& text)
{
    // The expectation comes from the original spelling with a full stop, while text may carry
    // another separator.
    const Expected expected = ExpectedOutcome(n);
    std::ostringstream problem;
    try {
        const double value = StrToFloat(text);
        // Comparing bits rather than values tells -0 from 0 and allows no rounding difference.
        if (expected == Expected::Value && std::bit_cast<std::uint64_t>(value) == n.doubleBits)
            return {};
        problem << "gave bits " << std::hex << std::bit_cast<std::uint64_t>(value);
    } catch (const EConvertError&) {
        if (expected == Expected::ConvertError)
            return {};
        problem << "failed with EConvertError";
    } catch (const EOverflow&) {
        if (expected == Expected::Overflow)
            return {};
        problem << "failed with EOverflow";
    }
    problem << ", expected ";
    if (expected == Expected::Value)
        problem << "bits " << std::hex << n.doubleBits;
    else
        problem << (expected == Expected::Overflow ? "EOverflow" : "EConvertError");
    return n.file + ": " + text + " " + problem.str();
}

class NumberStringsTest : public testing::TestWithParam<DecimalSeparator> {};

}

TEST(NumberStrings, AreFoundAndHoldEveryOutcome)
{
    // Indexed by the numeric value of Expected, so its size has to follow the number of
    // enumerators.
    int counts[3] = {};
    for (const NumberString& n : LoadNumberStrings())
        ++counts[static_cast<int>(ExpectedOutcome(n))];
    EXPECT_GT(counts[static_cast<int>(Expected::Value)], 10000);
    EXPECT_GT(counts[static_cast<int>(Expected::ConvertError)], 0);
    EXPECT_GT(counts[static_cast<int>(Expected::Overflow)], 0);
}

TEST_P(NumberStringsTest, ConvertExactlyOrFailWithTheRightClass)
{
    const char separator = GetParam().character;
    const ScopedDecimalSeparator use(separator);
    int mismatches = 0;
    for (const NumberString& n : LoadNumberStrings()) {
        std::string text = n.text;
        std::replace(text.begin(), text.end(), '.', separator);
        const std::string problem = Mismatch(n, text);
        if (!problem.empty() && ++mismatches <= 20)
            ADD_FAILURE() << problem;
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, NumberStringsTest, testing::Values(kFullStop, kComma));
