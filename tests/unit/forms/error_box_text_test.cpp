/*
 * Checks which messages ErrorBoxText ends with a full stop, comparing whole strings row by row.
 */
#include <gtest/gtest.h>

#include "error_box_text.h"

namespace {

struct Case {
    const char* message;
    const char* text;
};

// A full stop is added after any character whose code is above that of ".".
const Case cases[] = {
    {"'x7' is not a valid floating point value", "'x7' is not a valid floating point value."},
    {"Cannot open file s2.dat", "Cannot open file s2.dat."},
    {"List index out of bounds (3)", "List index out of bounds (3)"},
    {"Floating point overflow", "Floating point overflow."},
    {"Cannot open file s1.da/", "Cannot open file s1.da/."},
    {"Cannot open file s-", "Cannot open file s-"},
    {"Ends with a stop.", "Ends with a stop."},
    {"Cannot open file é", "Cannot open file é."},
    {"", ""},
};

TEST(ErrorBoxText, AppendsAStopAfterCharactersAboveIt)
{
    // The full stop has code 46, so ")" (41) and "-" (45) get none and "/" (47) does. "é" gets one
    // too, though its last byte would be negative as a signed char.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.text) << "message " << c.message;
}

}  // namespace
