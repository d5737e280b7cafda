/*
 * Checks StrToFloat against tables of texts, each paired with the value or the kind of exception
 * it must give. The tables are written with a full stop; the fixture sets a decimal separator from
 * its test parameter, and Check rewrites the text to match before converting it. The grammar and
 * range tests thus walk their tables once per separator. The plain tests at the end compare
 * exception messages, using texts that hold no separator.
 */
#include "sysutils.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "decimal_separator.h"

namespace {

// Overflow is for a number too large for a double but still within the extended range, as 1e309;
// past that range, as 1e4933, the text counts as a ConvertError, like a malformed one.
enum class Outcome { Value, ConvertError, Overflow };

// Texts are written with "." for the decimal separator; each case runs with "." and with ",".
struct ConversionCase {
    std::string text;
    Outcome outcome;
    // Read only when the outcome is Value; Fails and Overflows leave it 0.
    double value = 0;
};

ConversionCase Gives(std::string text, double value) { return {std::move(text), Outcome::Value, value}; }
ConversionCase Fails(std::string text) { return {std::move(text), Outcome::ConvertError}; }
ConversionCase Overflows(std::string text) { return {std::move(text), Outcome::Overflow}; }

// An exponent mark without digits is accepted and changes nothing, so "1e+" gives 1, and a lone
// separator counts as zero. Spaces may surround a number but not split it, and a tab or line break
// is refused.
const ConversionCase kGrammarCases[] = {
    Gives("0", 0), Gives("1", 1), Gives("-1", -1), Gives("+1", 1), Gives("00012", 12),
    Gives(".5", 0.5), Gives("5.", 5), Gives("-.5", -0.5), Gives("+5.", 5), Gives("1.25", 1.25),
    Gives(".", 0), Gives("+.", 0), Gives("-.", -0.0), Gives(".e5", 0),
    Gives("  1", 1), Gives("1  ", 1), Gives("   -2.5   ", -2.5),
    Gives("1E5", 1e5), Gives("1e5", 1e5), Gives("1e+5", 1e5), Gives("1e-5", 1e-5),
    Gives("1.5e2", 150), Gives(".5e1", 5), Gives("5.e1", 50), Gives("1e0000000000003", 1e3),
    Gives("1E", 1), Gives("1e", 1), Gives("1e+", 1), Gives("1e-", 1), Gives("1e ", 1),
    Gives("0.1", 0.1), Gives("3.14159265358979323846264338327950288", 3.141592653589793),
    Fails(""), Fails(" "), Fails("+"), Fails("-"), Fails(" - "), Fails("E5"), Fails("e5"),
    Fails("-e5"), Fails("2 3"), Fails("1e5x"), Fails("x1"), Fails("\t1"), Fails("1\t"),
    Fails("1\n"), Fails("inf"), Fails("INF"), Fails("nan"), Fails("infinity"), Fails("0x10"),
    Fails("1..2"), Fails("1.2.3"), Fails("--1"), Fails("+-1"), Fails("- 1"), Fails("1e 5"),
    Fails("1e5 5"), Fails("1e++5"), Fails("1e5e5"), Fails("1 e5"), Fails("1_000"),
    Fails("\xEF\xBB\xBF" "1"),
};

// The exponent takes digits only while it is below 500, and the range limits.
const ConversionCase kRangeCases[] = {
    Overflows("1e499"), Overflows("1e500"), Overflows("-1e500"), Overflows("1e309"), Overflows("1e4932"),
    Overflows("1.7976931348623159e308"), Overflows("118973149535723176502e4912"),
    Gives("1.7976931348623157e308", std::numeric_limits<double>::max()),
    Gives("1e308", 1e308),
    Fails("1e5000"), Fails("1e-5000"), Fails("1e49999"), Fails("1e5001"),
    Fails("1e4999"), Fails("-1e4999"), Fails("1.2e4932"), Fails("1e4933"),
    Fails("118973149535723176506e4912"),
    // The end of the extended range, whose digits begin 1189731495357231765053511589829488667966254004695567218956499277562499
    // 18185: a text of its first digits is below it, one more in their last place beyond it.
    Overflows("1.1897314953572317650535115898294886679662540046955672189564e4932"),
    Overflows("1.189731495357231765053511589829488667966254004695567218956499277562499e4932"),
    Overflows("-.1189731495357231765053511589829488667966254004695567218956499277562499181e4933"),
    Fails("1.1897314953572317650535115898294886679662540046955672189565e4932"),
    Fails("1.18973149535723176505351158982948866796625400469556721895649927756249918186e4932"),
    Fails("-1189731495357231765053511589829488667966254004695567218956499277562500e4863"),
    Gives("1e-4999", 0), Gives("-1e-4999", -0.0), Gives("1e-400", 0), Gives("2e-324", 0),
    Gives("4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()),
    Gives("2.2250738585072011e-308", 2.2250738585072009e-308),
    Gives("0e4999", 0), Gives("0.000e4999", 0),
    Gives("1" + std::string(400, '0') + "e-400", 1),
    Gives("0." + std::string(400, '0') + "1e400", 0.1),
    Overflows("1" + std::string(400, '0')),
};

std::string WithSeparator(std::string text, char separator)
{
    // Replaces each full stop, so "1..2" stays malformed as "1,,2".
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

class StrToFloatTest : public testing::TestWithParam<DecimalSeparator> {
protected:
    // A member, so the separator is in place before the test body runs and lasts until the fixture
    // is destroyed.
    const ScopedDecimalSeparator separator_{GetParam().character};

    void Check(const ConversionCase& c)
    {
        const std::string text = WithSeparator(c.text, GetParam().character);
        // PrintToString quotes and escapes the text, so a failing tab or stray byte can be read in
        // the trace.
        SCOPED_TRACE(testing::PrintToString(text));
        switch (c.outcome) {
        case Outcome::Value: {
            const double value = StrToFloat(text);
            EXPECT_EQ(value, c.value);
            // -0.0 equals 0.0, so the comparison above would miss a lost sign; "-." and "-1e-4999"
            // must give negative zero.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value));
            break;
        }
        case Outcome::ConvertError:
            EXPECT_THROW(StrToFloat(text), EConvertError);
            break;
        case Outcome::Overflow:
            EXPECT_THROW(StrToFloat(text), EOverflow);
            break;
        }
    }
};

}

TEST_P(StrToFloatTest, FollowsTheGrammar)
{
    for (const ConversionCase& c : kGrammarCases)
        Check(c);
}

TEST_P(StrToFloatTest, FollowsTheRangeRules)
{
    // In "1e5000" the exponent reaches 500 and takes no more digits, so the last 0 is left over
    // and the text fails; "1e-4999" is read whole, as 499 is below 500, and gives 0.
    for (const ConversionCase& c : kRangeCases)
        Check(c);
}

TEST_P(StrToFloatTest, RejectsTheOtherSeparator)
{
    const char other = GetParam().character == '.' ? ',' : '.';
    // The question mark stands for the separator not in force. The last two texts hold both
    // characters, so one of them is wrong under either setting.
    for (const char* text : {"1?5", "?5", "5?", "?", "1.5,5", "1,5.5"}) {
        std::string wrong = text;
        std::replace(wrong.begin(), wrong.end(), '?', other);
        EXPECT_THROW(StrToFloat(wrong), EConvertError) << wrong;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, StrToFloatTest, testing::Values(kFullStop, kComma));

TEST(StrToFloat, NamesTheTextExactlyInItsMessage)
{
    for (const std::string text : {"", " ", "  1x  ", "2 3", "1e4999"}) {
        try {
            StrToFloat(text);
            // Reached only when the call returns without throwing.
            ADD_FAILURE() << "no failure for " << text;
        } catch (const EConvertError& e) {
            // The message quotes the text untrimmed, so "  1x  " keeps its spaces.
            EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
        }
    }
}

TEST(StrToFloat, ReportsOverflowWithItsMessage)
{
    try {
        StrToFloat("1e400");
        ADD_FAILURE() << "no failure";
    } catch (const EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
}
