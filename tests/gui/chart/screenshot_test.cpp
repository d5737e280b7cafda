#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "count_pixels.h"

namespace {

// Text is drawn smoothed: its pixels are dark rather than exactly the text colour.
int CountDarkPixels(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

void Save(const QImage& image, const char* name)
{
    image.save(QString(SCREENSHOT_DIR "/") + name + ".png");
}

// The chart as the main window's layout sets it up: Chart1 641x305 holding an empty red Series1.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart_.SetBounds(16, 16, 641, 305);
        chart_.SetTitle("TChart");
        chart_.SetView3D(false);
        chart_.SetBackWallBrush(clWhite, bsClear);
        series1_.SetSeriesColor(clRed);
        series1_.SetParentChart(&chart_);
    }

    TChart chart_{nullptr};
    TLineSeries series1_{nullptr};
};

// The empty series is shown, so the legend lists it: its sample is the only red on the chart.
TEST_F(StartUp, ShowsTheTitleAnOutlinedWallNoLineAndTheEmptySeriesInTheLegend)
{
    const QImage image = NativeWidget(chart_)->grab().toImage();
    Save(image, "chart-start-up");
    ASSERT_EQ(image.size(), QSize(641, 305));
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
    const QRgb text = QApplication::palette().color(QPalette::WindowText).rgb();

    const ChartLayout layout = LayOutChart(chart_, image.size(), NativeWidget(chart_)->fontMetrics());
    ASSERT_EQ(layout.legendEntries.size(), 1u);
    EXPECT_EQ(layout.legendEntries[0].Text, "Series 0");
    EXPECT_EQ(CountPixels(image, qRgb(255, 0, 0), layout.legend), layout::kLegendSample);
    EXPECT_EQ(CountPixels(image, qRgb(255, 0, 0), image.rect()), layout::kLegendSample) << "no line";
    EXPECT_EQ(CountPixels(image, qRgb(255, 255, 255), layout.plot), 0) << "the wall is not filled";
    // The title: dark pixels in a band across the top middle, none at the top corners.
    EXPECT_GT(CountDarkPixels(image, QRect(270, 0, 100, 28)), 40);
    EXPECT_EQ(CountDarkPixels(image, QRect(0, 0, 200, 28)), 0);
    // The wall's outline: a long dark line on each side, the background inside it.
    const int middleRow = image.height() / 2;
    int left = 0;
    while (left < image.width() && image.pixel(left, middleRow) != text)
        ++left;
    int right = image.width() - 1;
    while (right > 0 && image.pixel(right, middleRow) != text)
        --right;
    ASSERT_LT(left, right);
    EXPECT_GT(right - left, 500);
    for (int x = left + 1; x < right; ++x)
        ASSERT_EQ(image.pixel(x, middleRow), face) << "inside the wall at " << x;
}

TEST_F(StartUp, ChangesOnlyAskForARepaint)
{
    QWidget* widget = NativeWidget(chart_);
    widget->show();
    QApplication::processEvents();

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    widget->installEventFilter(&counter);
    for (int i = 0; i < 100000; ++i)
        series1_.AddXY(i, std::sin(i * 0.001));
    TLineSeries second(nullptr);
    second.SetParentChart(&chart_);
    second.AddXY(0, 1);
    series1_.SetActive(false);
    series1_.SetActive(true);
    EXPECT_EQ(counter.paints, 0) << "nothing is drawn while the command runs";
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1) << "drawn once after it";
    widget->removeEventFilter(&counter);
}

// Screens a person looks at: a few series of a million points, one hidden, and a zoom.
TEST(Screenshots, MillionPointSeries)
{
    TChart chart(nullptr);
    TComponent owner(nullptr);
    for (int s = 0; s < 4; ++s) {
        auto* series = new TLineSeries(&owner);
        series->SetParentChart(&chart);
        for (int i = 0; i < 1'000'000; ++i) {
            const double x = i * 0.001;
            series->AddXY(x, 100 * std::sin(x * 0.01 + s) + static_cast<double>(i * 7919L % 97) * (s + 1) * 0.2);
        }
    }
    const QImage all = RenderChart(chart, {641, 305});
    Save(all, "chart-million-points");
    chart.Series(1)->SetActive(false);
    Save(RenderChart(chart, {641, 305}), "chart-one-hidden");
    chart.ZoomTo({{200, 260}, {-20, 60}});
    Save(RenderChart(chart, {641, 305}), "chart-zoomed");
    Save(RenderChart(chart, {1920, 1080}), "chart-zoomed-large");
    EXPECT_GT(CountPixels(all, Rgb(chart.Series(1)->SeriesColor()), all.rect()), 1000);
}

}  // namespace
