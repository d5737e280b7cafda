/*
 * Pins the exact message texts of the run-time errors, with quoted input kept unchanged down to
 * its spaces and decimal comma, and the base classes through which handlers catch them.
 */
#include "sysutils.h"

#include <gtest/gtest.h>

TEST(Exceptions, CarryTheirMessages)
{
    EXPECT_STREQ(EConvertError(" 1,5 ").what(), "' 1,5 ' is not a valid floating point value");
    EXPECT_STREQ(EConvertError("").what(), "'' is not a valid floating point value");
    EXPECT_STREQ(EFOpenError("s1.dat").what(), "Cannot open file s1.dat");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    EXPECT_STREQ(EListError(3).what(), "List index out of bounds (3)");
}

TEST(Exceptions, AreCaughtAsTheRunTimeException)
{
    EXPECT_THROW(throw EOverflow(), Exception);
    EXPECT_THROW(throw EConvertError("x"), std::exception);
}
