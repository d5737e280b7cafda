#include "series_reader.h"
#include "sysutils.h"

#include "scratch_directory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <exception>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// A line of a series file that the manual page shows, and what the page says it gives.
struct Example {
    std::string line;
    std::optional<std::pair<double, double>> point;  // nothing: it fails for an empty text
};

// The page's example lines: each a bold tag ".B "text"" whose next line says "is the point
// (X, Y)" or "fails for an empty text". The tag's "\ " is a space that roff keeps.
std::vector<Example> ManualPageExamples()
{
    std::ifstream page(MANUAL_PAGE_SOURCE);
    const std::regex tag(R"re(^\.B "(.*)"$)re");
    const std::regex point(R"(^is the point \(([^,]+), ([^)]+)\))");
    std::vector<Example> examples;
    std::optional<std::string> shown;
    for (std::string line; std::getline(page, line);) {
        std::smatch match;
        if (std::regex_match(line, match, tag)) {
            shown = std::regex_replace(match[1].str(), std::regex(R"(\\ )"), " ");
        } else if (shown && std::regex_search(line, match, point)) {
            examples.push_back({*shown, std::pair(std::stod(match[1].str()), std::stod(match[2].str()))});
            shown.reset();
        } else if (shown && line.starts_with("fails for an empty text")) {
            examples.push_back({*shown, std::nullopt});
            shown.reset();
        } else {
            shown.reset();
        }
    }
    return examples;
}

// What the manual page tells of the lines of a series file is what the program reads.
TEST(ManualPage, ItsExampleLinesReadAsItSays)
{
    ScratchDirectory scratch;
    const std::vector<Example> examples = ManualPageExamples();
    ASSERT_GE(examples.size(), 4u) << "the page shows no example lines";
    for (const Example& example : examples) {
        SCOPED_TRACE("the line \"" + example.line + "\"");
        ScratchDirectory::WriteFile("s1.dat", example.line + "\n");
        std::vector<std::pair<double, double>> points;
        std::string error;
        SeriesFileRead read = SeriesReader().Read("s1.dat");
        for (std::size_t i = 0; i < read.points.Count; ++i)
            points.emplace_back(read.points.X[i], read.points.Y[i]);
        try {
            if (read.failure)
                std::rethrow_exception(read.failure);
        } catch (const Exception& failure) {
            error = failure.Message();
        }
        if (example.point) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(points, (std::vector{*example.point}));
        } else {
            EXPECT_EQ(error, "'' is not a valid floating point value");
        }
    }
}

}  // namespace
