/*
 * Checks which colour a line series gets when it is attached to a chart: the first in ChartPalette
 * that no series there has, or red once all are taken. The cases fill a chart with series of given
 * colours, attach one without a colour and look at what it received. Setting a colour before
 * attaching matters, since SetParentChart is where a missing one is chosen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "chart.h"
#include "palette.h"

namespace {

struct PaletteCase {
    const char* name;
    std::vector<TColor> present;  // colours of the series already on the chart
    // May be shorter than present; the series beyond its end stay active.
    std::vector<bool> hidden;     // which of them are not active
    TColor expected;
};

void PrintTo(const PaletteCase& c, std::ostream* out)
{
    *out << c.name;
}

class PaletteAssignment : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteAssignment, TakesFirstColourNoSeriesOnTheChartHas)
{
    const PaletteCase& c = GetParam();
    // Declared before the series, so it is destroyed after them and they never refer to a chart
    // that is gone.
    TChart chart(nullptr);
    std::vector<std::unique_ptr<TLineSeries>> series;
    for (std::size_t i = 0; i < c.present.size(); ++i) {
        series.push_back(std::make_unique<TLineSeries>(nullptr));
        series.back()->SetSeriesColor(c.present[i]);
        series.back()->SetParentChart(&chart);
        if (i < c.hidden.size() && c.hidden[i])
            series.back()->SetActive(false);
    }
    TLineSeries added(nullptr);
    added.SetParentChart(&chart);
    EXPECT_EQ(added.SeriesColor(), c.expected);
}

// n must not exceed the size of the palette, since the end iterator is not checked.
std::vector<TColor> FirstOfPalette(std::size_t n)
{
    return {ChartPalette.begin(), ChartPalette.begin() + n};
}

// With red and yellow present the gap at green is filled, not the place after yellow. Colours
// outside the palette use up no entry. The last case has 17 series, with red twice, and must still
// count as full.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteAssignment,
    ::testing::Values(PaletteCase{"Empty", {}, {}, clRed},
                      PaletteCase{"AfterRed", {clRed}, {}, clGreen},
                      PaletteCase{"GapIsFilled", {clRed, clYellow}, {}, clGreen},
                      PaletteCase{"HiddenSeriesKeepTheirColour", {clRed, clGreen}, {true, true}, clYellow},
                      PaletteCase{"OtherColoursTakeNothing", {clBtnFace, 0x123456}, {}, clRed},
                      PaletteCase{"SixteenthIsBlack", FirstOfPalette(15), {}, clBlack},
                      PaletteCase{"SeventeenthIsRed", FirstOfPalette(16), {}, clRed},
                      PaletteCase{"RedTakenTwiceStillFull", [] {
                                      auto all = FirstOfPalette(16);
                                      all.push_back(clRed);
                                      return all;
                                  }(), {}, clRed}));

TEST(Palette, IsTheSixteenColoursInOrder)
{
    // The low byte is red and the third is blue, so 0x0000FF is clRed. The values are written out
    // so that a reordered palette fails here, even where the other tests take their expectations
    // from ChartPalette itself.
    const TColor expected[] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x808080, 0xFF00FF, 0x808000,
                               0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080, 0xC0C0C0, 0xFFFF00, 0x000000};
    ASSERT_EQ(ChartPalette.size(), std::size(expected));
    for (std::size_t i = 0; i < ChartPalette.size(); ++i)
        EXPECT_EQ(ChartPalette[i], expected[i]) << i;
}

// If attaching chose a colour regardless, the second series would turn green because red is
// already on the chart.
TEST(Palette, ExplicitColourIsKeptOnAttach)
{
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetSeriesColor(clRed);
    TLineSeries second(nullptr);
    second.SetSeriesColor(clRed);
    series.SetParentChart(&chart);
    second.SetParentChart(&chart);
    EXPECT_EQ(second.SeriesColor(), clRed);
}

// Here each colour comes from attaching, so every choice depends on the ones before it. Series 0
// to 15 take the palette in order, and 16 and 17 both find it full and become red. The series are
// created with owner as their owner, and owner is destroyed before the chart.
TEST(Palette, EighteenNewSeriesRunThroughThePaletteThenStayRed)
{
    TChart chart(nullptr);
    TComponent owner(nullptr);
    for (int i = 0; i < 18; ++i)
        (new TLineSeries(&owner))->SetParentChart(&chart);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(chart.Series(i)->SeriesColor(), i < 16 ? ChartPalette[i] : clRed) << i;
}

}  // namespace
