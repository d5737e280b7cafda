#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "point.h"

// A second reader of series data files, written plainly from the file format and the number
// grammar so that the program's fast reader can be checked against it: slow, one byte at a time,
// and short enough to be checked by eye. Exact values come from the C library's correctly
// rounding conversion of the accepted digits.

enum class ReadFailure { None, Convert, Overflow, Open, Other };

// What reading one or more files in turn gave: the points of each file begun, in order, and how
// the reading ended.
struct ReadOutcome {
    std::vector<std::vector<Point>> files;
    ReadFailure failure = ReadFailure::None;
    std::string message; // empty when nothing failed
};

// The lines of a file's bytes: the first NUL ends the text; CR LF, LF and CR each end a line; a
// break at the very end adds no empty line.
std::vector<std::string_view> ReferenceLines(std::string_view bytes);

// One number text under the grammar, with the given decimal separator.
struct ReferenceNumber {
    ReadFailure failure = ReadFailure::None;
    double value = 0;
};
ReferenceNumber ReferenceConvert(std::string_view text, char separator);

// Reads the files' contents in turn, as a load reads its files, stopping at the first failure.
ReadOutcome ReferenceRead(const std::vector<std::string>& contents, char separator);

// Empty when both outcomes are the same (points compared bit for bit), else the first
// difference in words.
std::string OutcomeDifference(const ReadOutcome& expected, const ReadOutcome& actual);
