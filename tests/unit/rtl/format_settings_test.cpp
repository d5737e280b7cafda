/*
 * Checks that GetFormatSettings takes the decimal separator from the current LC_NUMERIC locale.
 * The fixture puts back both the locale and the global separator after each test.
 */
#include "decimal_separator.h"
#include "sysutils.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

class FormatSettingsTest : public testing::Test {
protected:
    void SetUp() override { previous_ = std::setlocale(LC_NUMERIC, nullptr); }
    void TearDown() override
    {
        std::setlocale(LC_NUMERIC, previous_.c_str());
    }

private:
    // A copy, because a later setlocale call may overwrite the string it returned.
    std::string previous_;
    // The separator the test finds, back after it.
    const ScopedDecimalSeparator separator_{FormatSettings.DecimalSeparator};
};

}

TEST_F(FormatSettingsTest, TheCLocaleGivesAFullStop)
{
    // Starts from the other separator, so that the full stop can only come from GetFormatSettings.
    FormatSettings.DecimalSeparator = ',';
    std::setlocale(LC_NUMERIC, "C");
    GetFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
}

TEST_F(FormatSettingsTest, ALocaleWithADecimalCommaGivesAComma)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    GetFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
}
