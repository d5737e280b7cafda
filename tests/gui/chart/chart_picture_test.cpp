#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTest>
#include <QWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <tuple>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "decimate.h"
#include "file_dialog_watcher.h"
#include "modal_box.h"
#include "scratch_directory.h"

namespace {

// kColours[i] belongs to series_[i]. The colours must differ, because a series' lines are found in
// an SVG by their stroke.
const TColor kColours[] = {clRed, clGreen, clBlue};

QImage Rgb32(const QImage& image)
{
    // QImage compares unequal when the formats differ, so both sides of a comparison go through
    // here; the alpha channel plays no part afterwards.
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray ReadAll(const QString& name)
{
    // A file that cannot be opened reads as empty, so a check of its first bytes fails instead of
    // the read.
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What an SVG file holds: the texts of its text elements, and the straight lines drawn in each
// stroke colour.
struct SvgContent {
    std::set<QString> texts;
    // Keyed by the stroke attribute as the file spells it, with an empty key for lines under no
    // stroke at all.
    std::map<QString, std::vector<QLineF>> linesByStroke;
};

// Joins each corner to the one before it: "0,0 5,2 9,1" gives the lines (0,0)-(5,2) and
// (5,2)-(9,1). A single corner gives none.
std::vector<QLineF> PolylineLines(QStringView points)
{
    std::vector<QPointF> corners;
    for (QStringView pair : points.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype comma = pair.indexOf(u',');
        corners.emplace_back(pair.left(comma).toDouble(), pair.mid(comma + 1).toDouble());
    }
    std::vector<QLineF> lines;
    for (std::size_t i = 1; i < corners.size(); ++i)
        lines.emplace_back(corners[i - 1], corners[i]);
    return lines;
}

SvgContent ReadSvg(const QByteArray& bytes)
{
    SvgContent content;
    QXmlStreamReader xml(bytes);
    // The stroke in force at each open element, innermost last. The first entry stands for the
    // document itself, so that back() is valid at the root.
    std::vector<QString> strokes{QString()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView stroke = xml.attributes().value(QLatin1String("stroke"));
            // An element without a stroke of its own inherits its parent's. Every start tag pushes
            // one entry, to be popped at its end tag.
            strokes.push_back(stroke.isEmpty() ? strokes.back() : stroke.toString());
            if (xml.name() == QLatin1String("polyline")) {
                const std::vector<QLineF> lines = PolylineLines(xml.attributes().value(QLatin1String("points")));
                std::vector<QLineF>& all = content.linesByStroke[strokes.back()];
                all.insert(all.end(), lines.begin(), lines.end());
            }
            if (xml.name() == QLatin1String("text")) {
                content.texts.insert(xml.readElementText().simplified());
                // readElementText has already consumed the end tag, so the branch below never sees
                // it. Without this pop the text's stroke would pass to the elements after it.
                strokes.pop_back();
            }
        } else if (xml.isEndElement()) {
            strokes.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return content;
}

// The lines of a colour that lie inside a rectangle, in an order to compare them by.
std::vector<QLineF> LinesInside(const std::vector<QLineF>& lines, const QRectF& area)
{
    // A line with one end outside is left out whole, not clipped; an end on the rectangle's edge
    // counts as inside.
    std::vector<QLineF> inside;
    for (const QLineF& line : lines)
        if (area.contains(line.p1()) && area.contains(line.p2()))
            inside.push_back(line);
    // Vectors compare element by element, so the order in which the lines were drawn must not
    // matter.
    std::sort(inside.begin(), inside.end(), [](const QLineF& a, const QLineF& b) {
        return std::tuple(a.x1(), a.y1(), a.x2(), a.y2()) < std::tuple(b.x1(), b.y1(), b.x2(), b.y2());
    });
    return inside;
}

// The pieces of the series' line the screen draws, but for single pixels.
std::vector<QLineF> ScreenLine(const TLineSeries& series, const ChartLayout& layout)
{
    std::vector<QLineF> lines;
    for (const auto& [a, b] : JoinColumns(Decimate(series.Points(), layout.xScale(), layout.yScale(),
                                                   layout.plot.left(), layout.plot.right())))
        if (a.x != b.x || a.y != b.y)
            lines.emplace_back(a.x, a.y, b.x, b.y);
    // The same filter and order as the SVG's lines get, so that the two lists can be compared
    // directly.
    return LinesInside(lines, layout.plot);
}

// Pictures for a person to look at go into the build tree.
void KeepForALook(const QString& fileName)
{
    const QString copy = QString(SCREENSHOT_DIR "/saved-") + fileName;
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(copy);
    QFile::copy(fileName, copy);
}

QString SvgColour(TColor colour)
{
    // name() gives "#rrggbb" in lower case, so red 255 with no green or blue becomes "#ff0000",
    // the key to look up in linesByStroke.
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)).name();
}

// A chart of three noisy waves at the main window's size, its widget shown and focused, so that
// the keys reach it as they reach the program's chart.
class ChartPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart_.SetBounds(16, 16, 641, 305);
        chart_.SetTitle("TChart");
        chart_.SetView3D(false);
        for (int i = 0; i < 3; ++i) {
            series_[i].SetSeriesColor(kColours[i]);
            series_[i].SetParentChart(&chart_);
            // Several points to a pixel column, so that the decimated line is not every point.
            for (int k = 0; k <= 4000; ++k)
                series_[i].AddXY(k / 20.0, (i + 1) * std::sin(k / 200.0 + i) + 0.3 * std::sin(k * 1.7));
        }
        widget_ = NativeWidget(chart_);
        widget_->show();
        widget_->activateWindow();
        // A window becomes active some time after it is asked to. A failure here ends the test
        // before its body runs, as keys might not reach the widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
        widget_->setFocus();
    }

    QAction* command(const char* text) const
    {
        // The text must match in full, with the ampersand of the shortcut and the single ellipsis
        // character.
        for (QAction* action : widget_->actions())
            if (action->text() == QString::fromUtf8(text))
                return action;
        ADD_FAILURE() << "no command " << text;
        return nullptr;
    }

    // Saves through the menu's command and the file dialog; the error boxes it showed.
    std::vector<ModalBoxWatcher::Box> save(const QString& typed, const QString& filter = {})
    {
        // Both watchers must be in place before the command is triggered, since trigger() returns
        // only once the dialog, and any box after it, is closed.
        ModalBoxWatcher boxes;
        FileDialogWatcher dialog(typed, filter);
        command("&Save Picture As\u2026")->trigger();
        EXPECT_TRUE(dialog.opened());
        EXPECT_EQ(dialog.directory(), QDir::currentPath());
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{"PNG image (*.png)", "SVG image (*.svg)", "PDF document (*.pdf)"}));
        return boxes.boxes();
    }

    // Declared before the series, so that it is destroyed after them and they never outlive the
    // chart they are attached to.
    TChart chart_{nullptr};
    TLineSeries series_[3]{TLineSeries{nullptr}, TLineSeries{nullptr}, TLineSeries{nullptr}};
    QWidget* widget_ = nullptr;
};

TEST_F(ChartPicture, CtrlCPutsTheShownPixelsOnTheClipboardAsAnImageAndAsPng)
{
    // Emptied first, so that an image left by an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(widget_, Qt::Key_C, Qt::ControlModifier);
    const QImage shown = Rgb32(widget_->grab().toImage());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(Rgb32(qvariant_cast<QImage>(data->imageData())), shown);
    const QByteArray png = data->data("image/png");
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(Rgb32(QImage::fromData(png, "PNG")), shown);
}

// One save: the name typed, the filter chosen (empty leaves the dialog's own), the file expected
// and the bytes it must begin with.
struct SavedFile {
    const char* typed;
    const char* filter;
    const char* saved;
    const char* startsWith;
};

// GoogleTest finds this by its name and argument type, and shows a case as "chart as SVG image
// (*.svg)" in its messages.
void PrintTo(const SavedFile& file, std::ostream* out)
{
    *out << file.typed << (*file.filter ? " as " : "") << file.filter;
}

class SavePicture : public ChartPicture, public ::testing::WithParamInterface<SavedFile> {};

// The extension decides the format; a name without one gets the chosen filter's.
TEST_P(SavePicture, WritesTheFormatTheNameOrTheFilterAsksFor)
{
    ScratchDirectory scratch;
    const SavedFile& file = GetParam();
    EXPECT_TRUE(save(file.typed, file.filter).empty());
    EXPECT_TRUE(ReadAll(file.saved).startsWith(file.startsWith)) << file.saved;
    // The saved file must be the only one there; hidden files are listed too, so a leftover
    // temporary file would show.
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{file.saved});
}

// With no filter chosen a bare name becomes a PNG. In the last case name and filter disagree, and
// the name wins; "chart.SVG" keeps its capitals.
INSTANTIATE_TEST_SUITE_P(Names, SavePicture,
                         ::testing::Values(SavedFile{"chart.png", "", "chart.png", "\x89PNG"},
                                           SavedFile{"chart.SVG", "", "chart.SVG", "<?xml"},
                                           SavedFile{"chart.pdf", "", "chart.pdf", "%PDF-"},
                                           SavedFile{"chart", "", "chart.png", "\x89PNG"},
                                           SavedFile{"chart", "SVG image (*.svg)", "chart.svg", "<?xml"},
                                           SavedFile{"chart", "PDF document (*.pdf)", "chart.pdf", "%PDF-"},
                                           SavedFile{"chart.pdf", "SVG image (*.svg)", "chart.pdf", "%PDF-"}));

TEST_F(ChartPicture, APngIsTheScreenPixelForPixel)
{
    ScratchDirectory scratch;
    // Zoomed in first, so that a picture of the whole range would not match.
    chart_.ZoomTo({{20, 120}, {-1, 2}});
    save("chart.png");
    EXPECT_EQ(Rgb32(QImage("chart.png")), Rgb32(widget_->grab().toImage()));
}

TEST_F(ChartPicture, AnSvgHoldsTheTextsAsTextAndALineInEachSeriesColour)
{
    ScratchDirectory scratch;
    save("chart.svg");
    KeepForALook("chart.svg");
    const QByteArray bytes = ReadAll("chart.svg");
    SvgContent svg = ReadSvg(bytes);
    // Laid out with the widget's own size and font, on which the tick labels and the plot's place
    // depend.
    const ChartLayout layout = LayOutChart(chart_, widget_->size(), widget_->fontMetrics());
    std::set<QString> expected{"TChart"};
    for (const AxisTicks* axis : {&layout.bottom, &layout.left})
        expected.insert(axis->labels.begin(), axis->labels.end());
    for (const TLegendEntry& entry : chart_.LegendEntries())
        expected.insert(QString::fromStdString(entry.Text));
    for (const QString& text : expected)
        EXPECT_TRUE(svg.texts.count(text)) << "no text " << text.toStdString();
    // Each series is the very line the screen shows, piece for piece; the legend's samples lie
    // outside the plot.
    for (int i = 0; i < 3; ++i) {
        const std::vector<QLineF> expectedLine = ScreenLine(series_[i], layout);
        // Two empty lists would be equal as well, so the line must have a fair number of pieces
        // before the comparison means anything.
        EXPECT_GT(expectedLine.size(), 100u);
        EXPECT_EQ(LinesInside(svg.linesByStroke[SvgColour(kColours[i])], layout.plot), expectedLine)
            << "series " << i;
    }
    QSvgRenderer renderer(bytes);
    ASSERT_TRUE(renderer.isValid());
    // With the view box equal to the widget's rectangle, one SVG unit is one widget pixel.
    EXPECT_EQ(renderer.viewBox(), widget_->rect());
}

TEST_F(ChartPicture, APdfIsOnePageOfTheWidgetsShape)
{
    ScratchDirectory scratch;
    save("chart.pdf");
    KeepForALook("chart.pdf");
    const QByteArray bytes = ReadAll("chart.pdf");
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // The line break keeps "/Type /Pages", the page tree's node, out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n"), 1) << "one page";
}

// Every point drawn would take tens of megabytes; the line drawn on the screen, whose pieces
// follow the plot's columns, takes a small part of that.
TEST_F(ChartPicture, AnSvgOfAMillionNoisyPointsStaysSmall)
{
    ScratchDirectory scratch;
    // A fixed seed, so that each run draws the same noise.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> noise(-1, 1);
    // Only one series stays on, so the size measured is that of a single line. Its new points run
    // from X 200 to just under 300, following on from the wave that ends at 200.
    series_[0].SetActive(false);
    series_[1].SetActive(false);
    for (int i = 0; i < 1'000'000; ++i)
        series_[2].AddXY(200 + i / 1e4, noise(random));
    save("chart.svg");
    const QByteArray bytes = ReadAll("chart.svg");
    EXPECT_LT(bytes.size(), 1'500'000);
    // A lower bound too, since a file without the line would also be small.
    EXPECT_GT(ReadSvg(bytes).linesByStroke[SvgColour(clBlue)].size(), 500u);
}

TEST_F(ChartPicture, ReplacingAFileAsksFirstAndCancellingWritesNothing)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("chart.png", "old");
    {
        // The block ends these watchers before the one for the second dialog is made.
        ModalBoxWatcher boxes;
        FileDialogWatcher cancel(std::nullopt);
        command("&Save Picture As\u2026")->trigger();
        EXPECT_TRUE(cancel.opened());
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_EQ(ReadAll("chart.png"), "old");
    FileDialogWatcher replace(QString("chart.png"));
    command("&Save Picture As\u2026")->trigger();
    EXPECT_TRUE(replace.askedToReplace());
    EXPECT_TRUE(ReadAll("chart.png").startsWith("\x89PNG"));
}

// The folder named is a file: nothing can be created there, not even by root.
TEST_F(ChartPicture, AFailedSaveShowsTheReasonAndKeepsTheOldFile)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("old.png", "old picture");
    const QString target = QDir::current().absoluteFilePath("old.png/new.png");
    const std::vector<ModalBoxWatcher::Box> boxes = save(target);
    // Asserted rather than expected, because the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot save " + target + ": Not a directory.");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(ReadAll("old.png"), "old picture");
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"old.png"});
}

// Every file under the working directory, hidden ones included, by their paths from there.
QStringList FilesBelow()
{
    QStringList files;
    QDirIterator each(QStringLiteral("."), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (each.hasNext())
        files << each.next().mid(2);
    files.sort();
    return files;
}

struct TypedName {
    const char* typed;
    const char* saved;
};

void PrintTo(const TypedName& name, std::ostream* out)
{
    *out << name.typed;
}

class TypedPictureName : public ChartPicture, public ::testing::WithParamInterface<TypedName> {};

// Quotes, dollars and backquotes are characters of the name, never a list of names nor words
// for a shell.
TEST_P(TypedPictureName, SavesUnderTheNameAsTyped)
{
    ScratchDirectory scratch;
    QDir().mkdir(QStringLiteral("dir"));
    EXPECT_TRUE(save(QString::fromUtf8(GetParam().typed)).empty());
    EXPECT_EQ(FilesBelow(), QStringList{QString::fromUtf8(GetParam().saved)});
    EXPECT_TRUE(ReadAll(QString::fromUtf8(GetParam().saved)).startsWith("\x89PNG"));
}

INSTANTIATE_TEST_SUITE_P(Names, TypedPictureName,
                         ::testing::Values(TypedName{"dir/q'\"`$(x).png", "dir/q'\"`$(x).png"},
                                           TypedName{"\"chart\".png", "\"chart\".png"},
                                           TypedName{"\"a\" \"b\"", "\"a\" \"b\".png"},
                                           TypedName{"$HOME ~ `id`.png", "$HOME ~ `id`.png"}));

struct FailedSave {
    const char* what;
    QString typed;
    const char* reason;
};

void PrintTo(const FailedSave& save, std::ostream* out)
{
    *out << save.what;
}

class FailedPictureSave : public ChartPicture, public ::testing::WithParamInterface<FailedSave> {};

// The dialog takes any name; what the system refuses, the box says, and nothing is left.
// (The dialog's own check refused these names without a word and stayed open.)
TEST_P(FailedPictureSave, ShowsTheSystemsReason)
{
    ScratchDirectory scratch;
    const FailedSave& save = GetParam();
    const std::vector<ModalBoxWatcher::Box> boxes = this->save(save.typed);
    ASSERT_EQ(boxes.size(), 1u) << "the dialog stayed open or the save said nothing";
    // A message of thousands of characters is shown shortened in its middle.
    EXPECT_TRUE(boxes[0].text.startsWith("Cannot save " + QDir::currentPath() + "/")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(save.typed.right(50) + ": " + save.reason + ".")) << boxes[0].text.toStdString();
    EXPECT_EQ(FilesBelow(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Names, FailedPictureSave,
    ::testing::Values(FailedSave{"ANameTooLong", QString(NAME_MAX - 3, u'n') + ".png", "File name too long"},
                      FailedSave{"APathTooLong", QString("./").repeated(PATH_MAX / 2) + "chart.png", "File name too long"}));

}  // namespace
