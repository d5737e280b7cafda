#pragma once

#include "chunk_points.h"
#include "point.h"

#include <cstdint>
#include <string_view>

// The rule of a series data file's lines: a line is split at its first space, the X text before
// it converted first, then the Y text after it, later spaces included. A conversion's failure
// (EConvertError, EOverflow) is the line's.

// The point of one whole line, which must still be in its reader's buffer, followed by its break
// or a NUL, so that both numbers are read without testing every byte against the line's end.
Point ConvertSeriesLine(std::string_view line, char separator);

// What the chunked parse converts a series data file's chunks with: the common line, one number,
// a space and one number, is read in one pass; any other is cut first.
ChunkParser SeriesChunkParser(char separator);

// The most points a text of that many bytes can give: a point's line takes at least three bytes
// and a break ("1 2\n": each number has a digit, and a space comes between them), the last line
// no break; a line that fails to convert ends the points, so no more are ever kept.
inline std::uint64_t MostSeriesPoints(std::uint64_t bytes) { return bytes / 4 + 1; }
