/*
 * Runs a table of names and masks through MatchesMask and compares the results with the expected
 * ones.
 */
#include "masks.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

// A mask must cover the whole name, and * may stand for nothing, as in s.dat. For abcb against
// a*b, stopping at the first b would leave cb over, so * has to stretch across bc.
constexpr MaskCase kCases[] = {
    {"s1.dat", "s*.dat", true},
    {"S1.DAT", "s*.dat", true},
    {"s.dat", "s*.dat", true},
    {"sdat", "s*.dat", false},
    {"s1.dat.bak", "s*.dat", false},
    {"s1.data", "s*.dat", false},
    {"xs1.dat", "s*.dat", false},
    {".s1.dat", "s*.dat", false},
    {"s a b.dat", "s*.dat", true},
    {"s.dat.dat", "s*.dat", true},
    {"s1.dat", "s?.dat", true},
    {"s12.dat", "s?.dat", false},
    {"", "*", true},
    {"", "s*", false},
    {"abc", "a*b*c*", true},
    {"abcb", "a*b", true},
    {"acb", "a*bc", false},
};

}

TEST(Masks, MatchNamesWithWildcardsIgnoringCase)
{
    for (const MaskCase& c : kCases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
}
