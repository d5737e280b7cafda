/*
 * Checks the title made from an executable's path: the directories go, so does the file name from
 * its first dot on, and letters after the first become lower case, non-ASCII ones included.
 */
#include <gtest/gtest.h>

#include "application_title.h"

namespace {

struct Case {
    const char* path;
    const char* title;
};

const Case cases[] = {
    {"seriesplot", "seriesplot"},
    {"/usr/bin/seriesplot", "seriesplot"},
    {"./build/seriesplot", "seriesplot"},
    {"PLOT.X.EXE", "Plot"},
    {"SeriesPlot", "Seriesplot"},
    {"/opt/dir.with.dots/prog.sh", "prog"},
    {"sEE", "see"},
    {"ÉTÉ.bin", "Été"},
    {"éTÉ", "été"},
    {"s", "s"},
    {".hidden", ""},
    {"", ""},
};

TEST(ApplicationTitle, FollowsTheExecutablesFileName)
{
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationTitle(c.path), c.title) << "path " << c.path;
}

}  // namespace
