#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>
#include <tuple>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "chart_picture.h"
#include "chart_widget.h"
#include "count_pixels.h"
#include "file_dialog_watcher.h"
#include "scratch_directory.h"

namespace {

const TColor kColours[] = {clRed, clGreen, clYellow};
// The main window's chart at 96 dots per inch.
constexpr QSize kScreenSize(441, 210);

QImage Rgb32(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename Field>
Field* FieldNamed(QFileDialog& dialog, const char* name)
{
    for (Field* field : dialog.findChildren<Field*>())
        if (field->accessibleName() == QLatin1String(name))
            return field;
    ADD_FAILURE() << "no field named " << name;
    return nullptr;
}

// The dialog's picture fields, as the user left or found them.
PictureOptions FieldsOf(QFileDialog& dialog)
{
    return {{FieldNamed<QSpinBox>(dialog, "Width")->value(), FieldNamed<QSpinBox>(dialog, "Height")->value()},
            static_cast<PictureBackground>(FieldNamed<QComboBox>(dialog, "Background")->currentIndex())};
}

void SetFields(QFileDialog& dialog, const PictureOptions& options)
{
    FieldNamed<QSpinBox>(dialog, "Width")->setValue(options.size.width());
    FieldNamed<QSpinBox>(dialog, "Height")->setValue(options.size.height());
    FieldNamed<QComboBox>(dialog, "Background")->setCurrentIndex(static_cast<int>(options.background));
}

// Pictures for a person to look at go into the build tree.
void KeepForALook(const QString& fileName)
{
    const QString copy = QString(SCREENSHOT_DIR "/picture-") + fileName;
    QFile::remove(copy);
    QFile::copy(fileName, copy);
}

// Three bands of noise at the main window's chart size, the yellow one over the green one, each
// band's pixel columns filled from its lowest to its highest point: the densest picture.
class Picture : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart_.SetBounds(0, 0, kScreenSize.width(), kScreenSize.height());
        chart_.SetTitle("TChart");
        chart_.SetView3D(false);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> noise(-1, 1);
        const double middles[] = {2, 0, 0.5};
        for (int i = 0; i < 3; ++i) {
            series_[i].SetSeriesColor(kColours[i]);
            series_[i].SetParentChart(&chart_);
            for (int k = 0; k <= 20000; ++k)
                series_[i].AddXY(k / 100.0, middles[i] + noise(random));
        }
        widget_ = static_cast<ChartWidget*>(NativeWidget(chart_));
        widget_->show();
        activate();
    }

    // A closed dialog may leave no window active; the user clicks the chart's window again.
    void activate()
    {
        widget_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
    }

    // Saves through the menu's command and the file dialog, with the picture's fields set; what
    // the fields showed when the dialog opened.
    PictureOptions save(const QString& fileName, std::optional<PictureOptions> options = std::nullopt)
    {
        PictureOptions found;
        FileDialogWatcher dialog(fileName);
        dialog.beforeSaving([&](QFileDialog& opened) {
            found = FieldsOf(opened);
            if (options)
                SetFields(opened, *options);
        });
        QTest::keyClick(widget_->window(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(dialog.opened());
        activate();
        return found;
    }

    QImage clipboardImage() const
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    }

    TChart chart_{nullptr};
    TLineSeries series_[3]{TLineSeries{nullptr}, TLineSeries{nullptr}, TLineSeries{nullptr}};
    ChartWidget* widget_ = nullptr;
};

// A PDF page is the picture's size at 96 pixels per inch, in points of 1/72 inch.
TEST_F(Picture, APdfPageIsThePicturesSizeAtNinetySixPixelsAnInch)
{
    ScratchDirectory scratch;
    save("chart.pdf", PictureOptions{{1764, 840}, PictureBackground::White});
    const QRegularExpressionMatch box =
        QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(QString::fromLatin1(ReadAll("chart.pdf")));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_DOUBLE_EQ(box.captured(1).toDouble(), 1323);
    EXPECT_DOUBLE_EQ(box.captured(2).toDouble(), 630);
}

struct SizeCase {
    QSize picture;
    double scale;
    // The chart's own size, in its pixels, laid out in the picture.
    QSize layout;
};

void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << size.picture.width() << "x" << size.picture.height();
}

class PictureSize : public Picture, public ::testing::WithParamInterface<SizeCase> {};

// The saved picture is the chart laid out and drawn as on a screen of that many device pixels
// to a pixel, every point joined: lines, texts and ticks grow together, and the decimated lines
// light exactly the pixels of every point at the picture's own pixels.
TEST_P(PictureSize, IsTheChartAsADenserScreenShowsItWithEveryPointJoined)
{
    ScratchDirectory scratch;
    const SizeCase& size = GetParam();
    EXPECT_DOUBLE_EQ(PictureScale(kScreenSize, size.picture), size.scale);
    EXPECT_EQ(PictureLayoutSize(kScreenSize, size.picture), size.layout);
    save("chart.png", PictureOptions{size.picture, PictureBackground::AsOnScreen});
    const QImage saved = Rgb32(QImage("chart.png"));
    ASSERT_EQ(saved.size(), size.picture);
    const QImage every = Rgb32(RenderChart(chart_, size.layout, PointSelection::EveryPoint, size.scale));
    // At a fractional scale the chart's own pixels may end short of the picture's last row.
    ASSERT_LE(every.height(), saved.height());
    EXPECT_EQ(saved.copy(every.rect()), every);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(CountPixels(saved, Rgb(kColours[i])), 100) << "series " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureSize,
                         ::testing::Values(SizeCase{{1764, 840}, 4, {441, 210}},
                                           SizeCase{{1000, 600}, 1000.0 / 441, {441, 264}},
                                           SizeCase{{441, 210}, 1, {441, 210}},
                                           SizeCase{{441, 630}, 1, {441, 630}},
                                           SizeCase{{300, 150}, 1, {300, 150}}));

// A picture four times larger is the screen's layout, scaled: a tick's pixel is four by four.
TEST_F(Picture, FourTimesTheScreensSizeIsTheScreensChartFourTimesLarger)
{
    const QImage screen = Rgb32(ChartImage(chart_, *widget_, {kScreenSize, PictureBackground::White}));
    const QImage large = Rgb32(ChartImage(chart_, *widget_, {kScreenSize * 4, PictureBackground::White}));
    const ChartLayout layout = LayOutChart(chart_, kScreenSize, widget_->fontMetrics());
    const QRgb outline = qRgb(0, 0, 0);
    const QPoint tick(qRound(layout.xScale().toPixel(layout.bottom.values.at(1))), layout.plot.bottom() + 2);
    EXPECT_EQ(screen.pixel(tick), outline);
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            EXPECT_EQ(large.pixel(tick * 4 + QPoint(dx, dy)), outline) << dx << "," << dy;
    EXPECT_NE(large.pixel(tick * 4 - QPoint(1, 0)), outline);
    EXPECT_NE(large.pixel(tick * 4 + QPoint(4, 0)), outline);
    // The texts grow with it: the title's ink spans about four times the rows.
    const auto inkRows = [](const QImage& image, int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const int titleRows = inkRows(screen, 0, layout.plot.top() - 1);
    EXPECT_GT(titleRows, 4);
    EXPECT_NEAR(inkRows(large, 0, 4 * layout.plot.top() - 4), 4 * titleRows, 4);
}

// The colour of the chart's face in a picture on a background.
QRgb FaceColour(PictureBackground background)
{
    switch (background) {
    case PictureBackground::AsOnScreen:
        return QApplication::palette().button().color().rgba();
    case PictureBackground::White:
        return 0xffffffff;
    case PictureBackground::Transparent:
        return 0x00000000;
    }
    return 0;
}

class PictureOnBackground : public Picture,
                            public ::testing::WithParamInterface<std::tuple<PictureBackground, const char*>> {};

QImage Rendered(const QString& fileName, QSize size)
{
    if (!fileName.endsWith(".svg"))
        return QImage(fileName).convertToFormat(QImage::Format_ARGB32);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(fileName);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The chart's face is the chosen background; the lines and the legend stay as they are.
TEST_P(PictureOnBackground, FillsTheChartsFaceWithIt)
{
    ScratchDirectory scratch;
    const auto [background, fileName] = GetParam();
    const QSize size = kScreenSize * 2;
    save(fileName, PictureOptions{size, background});
    KeepForALook(fileName);
    const QImage image = Rendered(fileName, size);
    ASSERT_EQ(image.size(), size);
    for (QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                          QPoint(size.width() - 1, size.height() - 1)})
        EXPECT_EQ(image.pixel(corner), FaceColour(background)) << corner.x() << "," << corner.y();
    const ChartLayout layout = LayOutChart(chart_, kScreenSize, widget_->fontMetrics());
    EXPECT_EQ(image.pixel(layout.legend.center() * 2 + QPoint(0, 1)) | 0xff000000, 0xffffffff) << "the legend's face";
    if (QString(fileName).endsWith(".png")) {
        const QImage onScreen = Rgb32(ChartImage(chart_, *widget_, {size, PictureBackground::AsOnScreen}));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CountPixels(Rgb32(image), Rgb(kColours[i])), CountPixels(onScreen, Rgb(kColours[i])))
                << "series " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, PictureOnBackground,
                         ::testing::Combine(::testing::Values(PictureBackground::AsOnScreen, PictureBackground::White,
                                                              PictureBackground::Transparent),
                                            ::testing::Values("chart.png", "chart.svg")));

// The fields start at the chart's size on screen and its background; what the user chose last
// comes back the next time, and the clipboard's picture follows it.
TEST_F(Picture, TheFieldsStartAtTheScreensChartAndKeepTheLastChoice)
{
    ScratchDirectory scratch;
    EXPECT_EQ(save("first.png", PictureOptions{{800, 500}, PictureBackground::White}),
              (PictureOptions{kScreenSize, PictureBackground::AsOnScreen}));
    EXPECT_EQ(QImage("first.png").size(), QSize(800, 500));
    EXPECT_EQ(save("second.svg"), (PictureOptions{{800, 500}, PictureBackground::White}));
    QTest::keyClick(widget_->window(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = clipboardImage();
    ASSERT_EQ(copied.size(), QSize(800, 500));
    EXPECT_EQ(copied.pixel(0, 0), 0xffffffff);
    EXPECT_EQ(Rgb32(copied), Rgb32(QImage("first.png")));
}

// With the pointer resting on a point and the focus frame shown, the screen shows the readout;
// none of the pictures does.
TEST_F(Picture, NoPictureShowsTheReadoutOrTheFocusFrame)
{
    ScratchDirectory scratch;
    QTest::keyClick(widget_, Qt::Key_Tab);
    const ChartLayout layout = LayOutChart(chart_, kScreenSize, widget_->fontMetrics());
    const QPointF at(layout.xScale().toPixel(series_[0].XValue(9000)),
                     layout.yScale().toPixel(series_[0].YValue(9000)));
    QMouseEvent move(QEvent::MouseMove, at, widget_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(widget_, &move);
    ASSERT_TRUE(widget_->readoutPoint());
    const QByteArray label = widget_->accessibleName().toUtf8();
    const QImage clean = Rgb32(RenderChart(chart_, kScreenSize));
    EXPECT_NE(Rgb32(widget_->grab().toImage()), clean) << "the screen shows the readout";
    QTest::keyClick(widget_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Rgb32(clipboardImage()), clean);
    save("chart.png");
    EXPECT_EQ(Rgb32(QImage("chart.png")), clean);
    save("chart.svg");
    const QByteArray svg = ReadAll("chart.svg");
    EXPECT_TRUE(svg.contains("TChart"));
    EXPECT_FALSE(svg.contains(label)) << "the readout's label";
    EXPECT_FALSE(svg.contains(QColor(QApplication::palette().color(QPalette::Highlight)).name().toUtf8()))
        << "the focus frame";
}

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer loses what it knows of the worker pool's locks across the fork that starts
// rsvg-convert, and reports races that are none.
constexpr bool kForkKeepsTheLocksKnown = false;
#else
constexpr bool kForkKeepsTheLocksKnown = true;
#endif

// librsvg draws the SVG with as many pixels of each series' colour as the PNG has: the lines
// are not smoothed into each other's colours. The SVG's 96 pixels per inch give the picture's
// size in pixels.
TEST_F(Picture, RsvgConvertDrawsTheSvgsColoursAsThePngHasThem)
{
    if (!kForkKeepsTheLocksKnown)
        GTEST_SKIP() << "rsvg-convert is started by a fork, across which ThreadSanitizer loses the locks";
    ScratchDirectory scratch;
    for (const QSize size : {kScreenSize, kScreenSize * 4, QSize(1000, 600)}) {
        save("chart.png", PictureOptions{size, PictureBackground::AsOnScreen});
        save("chart.svg");
        const QByteArray svg = ReadAll("chart.svg");
        EXPECT_TRUE(svg.contains("shape-rendering=\"crispEdges\""));
        EXPECT_TRUE(svg.contains("font-family=\"'" + QFontInfo(widget_->font()).family().toUtf8() + "', sans-serif\""));
        QProcess rsvg;
        rsvg.start("rsvg-convert", {"-o", "rsvg.png", "chart.svg"});
        ASSERT_TRUE(rsvg.waitForFinished(30000));
        ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
        const QImage drawn = Rgb32(QImage("rsvg.png"));
        const QImage png = Rgb32(QImage("chart.png"));
        ASSERT_EQ(drawn.size(), size);
        for (int i = 0; i < 3; ++i) {
            const int expected = CountPixels(png, Rgb(kColours[i]));
            EXPECT_GT(expected, 100);
            EXPECT_LE(std::abs(CountPixels(drawn, Rgb(kColours[i])) - expected), expected / 50)
                << "series " << i << " at " << size.width() << "x" << size.height();
        }
    }
    KeepForALook("rsvg.png");
}

}  // namespace
