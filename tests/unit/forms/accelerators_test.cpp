/*
 * Checks how the captions of one menu level get their "&" markers. Each row of the table runs
 * through two tests: one compares the result with the expected captions, the other feeds the
 * result back in and expects it unchanged.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "accelerators.h"

namespace {

struct Level {
    const char* name;
    std::vector<std::string> captions;
    std::vector<std::string> expected;
};

// Captions are served in order, each taking its first ASCII letter or digit that no earlier one
// has, whatever the case: after "Save" and "sort" took S and O, "SORT" is left with R. A caption
// with nothing free stays unmarked.
const Level levels[] = {
    {"OneBarItem", {"File"}, {"&File"}},
    {"FileMenu", {"Load Series", "Free All Series", "Exit"}, {"&Load Series", "&Free All Series", "&Exit"}},
    {"BarWithDiagram", {"&File", "Diagram"}, {"&File", "&Diagram"}},
    {"FileItemsShareTheirFirstLetter", {"s1.dat", "s2.dat", "s3.dat"}, {"&s1.dat", "s&2.dat", "s&3.dat"}},
    {"CaseIsIgnored", {"Save", "sort", "SORT"}, {"&Save", "s&ort", "SO&RT"}},
    {"DigitsCount", {"1st", "12"}, {"&1st", "1&2"}},
    {"LeadingPunctuationIsSkipped", {"...Go", " 2x"}, {"...&Go", " &2x"}},
    {"AMarkerIsKeptAndTakesItsLetter", {"E&xit", "Xray"}, {"E&xit", "X&ray"}},
    {"OnlyEarlierItemsTakeLetters", {"Apple", "&Alpha"}, {"&Apple", "&Alpha"}},
    {"MarkedAgainChangesNothing", {"&File", "&Diagram"}, {"&File", "&Diagram"}},
    {"DoubleAmpersandIsNoMarker", {"A&&B"}, {"&A&&B"}},
    {"MarkerAfterALiteralAmpersand", {"Abc", "a&&b"}, {"&Abc", "a&&&b"}},
    {"AmpersandBeforeAnythingIsAMarker", {"& x", "x"}, {"& x", "&x"}},
    {"TrailingAmpersandIsNoMarker", {"Ab&"}, {"&Ab&"}},
    {"NoLetterLeft", {"a", "A", "1-"}, {"&a", "A", "&1-"}},
    {"NoLetterAtAll", {"", "--", "é"}, {"", "--", "é"}},
    {"NonAsciiLettersAreNotTaken", {"été"}, {"é&té"}},
    {"EmptyLevel", {}, {}},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Level.
void PrintTo(const Level& level, std::ostream* out)
{
    *out << level.name;
}

class Accelerators : public ::testing::TestWithParam<Level> {};

TEST_P(Accelerators, AreInsertedPerLevel)
{
    EXPECT_EQ(InsertAccelerators(GetParam().captions), GetParam().expected);
}

TEST_P(Accelerators, InsertingAgainChangesNothing)
{
    const std::vector<std::string> once = InsertAccelerators(GetParam().captions);
    EXPECT_EQ(InsertAccelerators(once), once);
}

INSTANTIATE_TEST_SUITE_P(Levels, Accelerators, ::testing::ValuesIn(levels));

}  // namespace
