#include <QApplication>
#include <QImage>
#include <QSet>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "count_pixels.h"

namespace {

const QRgb kRed = qRgb(255, 0, 0);
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();

// Points whose X or Y differ by a few units in the last place of a double, or not at all, or
// span every double: ranges an axis can hardly divide.
struct ExtremeData {
    const char* name;
    std::vector<std::pair<double, double>> points;
};

void PrintTo(const ExtremeData& data, std::ostream* out)
{
    *out << data.name;
}

const ExtremeData kExtremeData[] = {
    {"YTwoUnitsInTheLastPlace", {{0, 1}, {1, 1.0000000000000004}}},
    {"YOneUnitInTheLastPlace", {{0, 1}, {1, 1.0000000000000002}}},
    {"YTwoUnitsInTheLastPlaceAt1e300", {{0, 1e300}, {1, 1.0000000000000004e300}}},
    {"XTwoUnitsInTheLastPlace", {{1, 0}, {1.0000000000000004, 1}}},
    {"XAndYOneUnitInTheLastPlaceAt1e300", {{1e300, 1e300}, {1.0000000000000002e300, 1.0000000000000002e300}}},
    {"NegativeOneUnitInTheLastPlace", {{-1.0000000000000002, -7}, {-1, -7.000000000000001}}},
    {"EqualY", {{0, 5}, {1, 5}}},
    {"EqualX", {{5, 0}, {5, 1}}},
    {"OnePoint", {{3, 4}}},
    {"OnePointAtZero", {{0, 0}}},
    {"OnePointAtTheLargestDouble", {{DBL_MAX, -DBL_MAX}}},
    {"EveryDouble", {{-DBL_MAX, -DBL_MAX}, {DBL_MAX, DBL_MAX}}},
    {"EveryDoubleWithPointsBetween", {{-DBL_MAX, 0}, {0, DBL_MAX}, {1, -DBL_MAX}, {DBL_MAX, 1}}},
    {"Denormals", {{0, 0}, {kDenormal, 3 * kDenormal}, {2 * kDenormal, kDenormal}}},
    {"SmallestNormals", {{DBL_MIN, -DBL_MIN}, {2 * DBL_MIN, DBL_MIN}}},
    {"MixedSignsOneUnitApart", {{-kDenormal, kDenormal}, {kDenormal, -kDenormal}}},
    {"TinyNextToHuge", {{0, 1e-300}, {1, 1e300}}},
};

// The ticks of one axis are few, at finite places inside the range, each with a label of its own.
void ExpectSoundTicks(const AxisTicks& ticks, const TAxisRange& range, const char* axis)
{
    EXPECT_LE(ticks.values.size(), 300u) << axis;
    ASSERT_EQ(ticks.values.size(), ticks.labels.size()) << axis;
    for (double value : ticks.values) {
        EXPECT_TRUE(std::isfinite(value)) << axis;
        EXPECT_GE(value, range.Minimum - ticks.step) << axis;
        EXPECT_LE(value, range.Maximum + ticks.step) << axis;
    }
    const QSet<QString> distinct(ticks.labels.begin(), ticks.labels.end());
    EXPECT_EQ(distinct.size(), static_cast<qsizetype>(ticks.labels.size())) << axis;
}

class ExtremeRanges : public ::testing::TestWithParam<ExtremeData> {
protected:
    void SetUp() override
    {
        series_.SetParentChart(&chart_);
        for (const auto& [x, y] : GetParam().points)
            series_.AddXY(x, y);
    }

    // Sound ticks on both axes of a chart of any size.
    ChartLayout expectSoundLayout(QSize size)
    {
        const ChartLayout layout = LayOutChart(chart_, size, QFontMetrics(QApplication::font()));
        EXPECT_TRUE(layout.ranges);
        if (!layout.ranges)
            return layout;
        const TChartRanges& ranges = *layout.ranges;
        EXPECT_LT(ranges.Bottom.Minimum, ranges.Bottom.Maximum);
        EXPECT_LT(ranges.Left.Minimum, ranges.Left.Maximum);
        ExpectSoundTicks(layout.bottom, ranges.Bottom, "bottom");
        ExpectSoundTicks(layout.left, ranges.Left, "left");
        return layout;
    }

    // The chart is drawn with its line in view and an axis one can read.
    void expectSensiblePicture(QSize size)
    {
        const QImage image = RenderChart(chart_, size);
        EXPECT_GT(CountPixels(image, kRed), 0) << size.width() << "x" << size.height();
        EXPECT_GE(expectSoundLayout(size).left.values.size(), 2u) << size.width() << "x" << size.height();
    }

    TChart chart_{nullptr};
    TLineSeries series_{nullptr};
};

// Such a range once made the axis count ticks without end, until memory ran out.
TEST_P(ExtremeRanges, AreDrawnWithAFewDistinctTicks)
{
    expectSensiblePicture({641, 305});
    expectSensiblePicture({1920, 1080});
    for (QSize tiny : {QSize(60, 40), QSize(1, 1)}) {
        RenderChart(chart_, tiny);
        expectSoundLayout(tiny);
    }
}

TEST_P(ExtremeRanges, AreDrawnWhenTheOnlySeriesLeftShown)
{
    TLineSeries other(nullptr);
    other.SetParentChart(&chart_);
    for (int i = 0; i < 100; ++i)
        other.AddXY(i, i % 7);
    RenderChart(chart_, {641, 305});
    other.SetActive(false);
    expectSensiblePicture({641, 305});
}

// The wheel zooms in as far as the chart lets it and out again, and every view is drawn.
TEST_P(ExtremeRanges, SurviveZoomingWithTheWheelAsFarAsItGoes)
{
    chart_.SetBounds(0, 0, 641, 305);
    QWidget* widget = NativeWidget(chart_);
    const QPoint places[] = {{320, 150}, {60, 280}, {630, 20}};
    for (QPoint at : places) {
        for (int notches : {400, -800}) {
            for (int i = 0; i < std::abs(notches); ++i) {
                const int delta = notches > 0 ? 120 : -120;
                QWheelEvent event(at, widget->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase,
                                  false);
                QApplication::sendEvent(widget, &event);
                if (i % 40 == 0)
                    widget->grab();
            }
            expectSoundLayout(widget->size());
        }
        chart_.UndoZoom();
    }
}

// Pixels far outside the plot are held at a finite distance, the same way for every point, so
// decimation still draws what joining every point draws.
TEST_P(ExtremeRanges, AreDecimatedToThePixelsOfEveryPoint)
{
    for (QSize size : {QSize(641, 305), QSize(1920, 1080)})
        EXPECT_EQ(RenderChart(chart_, size), RenderChart(chart_, size, PointSelection::EveryPoint));
    chart_.ZoomTo({{0.25, 0.75}, {-0.5, 0.5}});
    EXPECT_EQ(RenderChart(chart_, {641, 305}), RenderChart(chart_, {641, 305}, PointSelection::EveryPoint));
}

INSTANTIATE_TEST_SUITE_P(Data, ExtremeRanges, ::testing::ValuesIn(kExtremeData));

// The values at 0, 1 and 3 units in the last place from a start, stepping away from zero; from
// the largest double they step back towards zero, to stay finite.
std::vector<double> ThreeUnitsFrom(double start)
{
    const double away = start < 0 ? -INFINITY : INFINITY;
    const double toward = std::fabs(start) == DBL_MAX ? -away : away;
    std::vector<double> values{start};
    for (int i = 0; i < 3; ++i)
        values.push_back(std::nextafter(values.back(), toward));
    values.erase(values.begin() + 2);
    return values;
}

// Values three units in the last place apart, along either axis and at every magnitude from the
// smallest normal double to the largest, are drawn where they lie on an axis a few such units
// wide: the one between the others a third of the way from the first to the last.
TEST(UnitsInTheLastPlace, ApartAreDrawnWhereTheyLieOnAnAxisAFewOfThemWide)
{
    enum class Along { X, Y };
    const QSize size(641, 305);
    for (double start : {DBL_MIN, 1e-300, 1e-5, 1.0, -1.0, 3.0, 1e300, DBL_MAX, -DBL_MAX})
        for (Along along : {Along::X, Along::Y}) {
            SCOPED_TRACE(std::to_string(start) + (along == Along::X ? " along X" : " along Y"));
            const std::vector<double> values = ThreeUnitsFrom(start);
            TChart chart(nullptr);
            TLineSeries series(nullptr);
            series.SetParentChart(&chart);
            // Across the other axis the points rise by a third each, so that they lie apart there.
            for (int i = 0; i < 3; ++i)
                along == Along::X ? series.AddXY(values[i], i) : series.AddXY(i, values[i]);
            const ChartLayout layout = LayOutChart(chart, size, QFontMetrics(QApplication::font()));
            ASSERT_TRUE(layout.ranges);
            const TAxisRange axis = along == Along::X ? layout.ranges->Bottom : layout.ranges->Left;
            const double unit = std::fabs(values[1] - values[0]);
            EXPECT_LE(axis.Maximum - axis.Minimum, 16 * unit) << axis.Minimum << ".." << axis.Maximum;
            const QImage image = RenderChart(chart, size);
            std::vector<double> places;
            for (int i = 0; i < 3; ++i) {
                const double x = layout.xScale().toPixel(along == Along::X ? values[i] : i);
                const double y = layout.yScale().toPixel(along == Along::X ? i : values[i]);
                EXPECT_EQ(image.pixel(int(std::round(x)), int(std::round(y))), kRed) << i;
                places.push_back(along == Along::X ? x : y);
            }
            const double width = along == Along::X ? layout.plot.width() : layout.plot.height();
            EXPECT_GT(std::fabs(places[2] - places[0]), width / 4);
            EXPECT_NEAR(places[1], places[0] + (places[2] - places[0]) / 3, 1);
        }
}

}  // namespace
