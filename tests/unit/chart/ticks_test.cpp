/*
 * Checks the round steps of an axis, the tick positions they give within a range and the labels
 * written for them. Steps are compared with a small tolerance, positions and label texts exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sysutils.h"
#include "ticks.h"

#include "decimal_separator.h"

namespace {

TEST(Ticks, NiceStepIsOneTwoOrFiveTimesAPowerOfTen)
{
    // The step is the smallest round one not below span / intervals: 10 / 4 = 2.5 gives 5, and
    // 123456 / 6 = 20576 gives 50000.
    struct Case {
        double span;
        int intervals;
        double step;
    } cases[] = {
        {10, 10, 1},     {10, 5, 2},        {10, 4, 5},    {10, 2, 5},         {10, 1, 10},
        {1, 10, 0.1},    {0.003, 3, 0.001}, {7, 3, 5},     {999, 10, 100},     {1e12, 4, 5e11},
        {3e-7, 6, 5e-8}, {100, 3, 50},      {2.5, 5, 0.5}, {123456, 6, 50000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NiceStep(c.span, c.intervals), c.step) << c.span << " / " << c.intervals;
}

TEST(Ticks, NextNiceStepGoesOneTwoFiveTen)
{
    EXPECT_DOUBLE_EQ(NextNiceStep(1), 2);
    EXPECT_DOUBLE_EQ(NextNiceStep(2), 5);
    EXPECT_DOUBLE_EQ(NextNiceStep(5), 10);
    EXPECT_DOUBLE_EQ(NextNiceStep(0.05), 0.1);
    EXPECT_DOUBLE_EQ(NextNiceStep(2e9), 5e9);
}

TEST(Ticks, AreTheMultiplesOfTheStepInsideTheRange)
{
    // The last tick is 3 * 0.2 as doubles multiply it; TickLabel is what hides the stray digit.
    EXPECT_EQ(Ticks({-0.25, 0.7}, 0.2), (std::vector<double>{-0.2, 0, 0.2, 0.4, 0.6000000000000001}));
    EXPECT_EQ(Ticks({3, 7}, 2), (std::vector<double>{4, 6}));
    EXPECT_EQ(Ticks({0, 10}, 5), (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(Ticks({0.1, 0.2}, 1), (std::vector<double>{}));
    EXPECT_EQ(Ticks({0, 1e9}, 1), (std::vector<double>{})) << "no axis of a billion ticks";
}

TEST(Ticks, LabelsShowTheDecimalsTheStepNeedsWithTheUsersSeparator)
{
    // The decimals come from the step: 0.05 needs two. With an exponent they are the powers of ten
    // between value and step, so 2e-5 with step 1e-10 gets five. A negative zero loses its sign.
    struct Case {
        double value;
        double step;
        char separator;
        const char* label;
    } cases[] = {
        {0.6000000000000001, 0.2, '.', "0.6"},
        {0.6000000000000001, 0.2, ',', "0,6"},
        {-0.0, 0.5, ',', "0,0"},
        {1500, 500, ',', "1500"},
        {-2.25, 0.05, '.', "-2.25"},
        {0.00015, 0.00005, ',', "0,00015"},
        {3e20, 1e20, ',', "3e20"},
        {1.5e-11, 5e-12, ',', "1,5e-11"},
        {2e-5, 1e-10, '.', "2.00000e-5"},
        {1.0000000000000007, 5e-16, '.', "1.0000000000000007e0"},
        {-1e300, 1e299, '.', "-1.0e300"},
        {1e100, 1e100, '.', "1e100"},
    };
    for (const Case& c : cases) {
        const ScopedDecimalSeparator use(c.separator);
        EXPECT_EQ(TickLabel(c.value, c.step), c.label) << c.value;
    }
}

}  // namespace
