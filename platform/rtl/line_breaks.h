#pragma once

// How text breaks into lines, for the sequential and the chunked reading alike. CR LF, LF alone
// and CR alone each end a line; LF CR and CR CR LF are two breaks. A break at the very end of
// the text adds no empty line. The first NUL byte ends the text, cutting the line that holds it.
// Nothing else is trimmed.

#include <cstddef>

inline constexpr char kLineFeed = '\n';
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kEndOfText = '\0';

constexpr bool IsLineBreak(char c)
{
    return c == kLineFeed || c == kCarriageReturn;
}

// Whether a line starts right after byte, next being the byte after it: after every LF, and
// after a CR that no LF follows, so that CR LF is one break wherever a chunk boundary falls.
constexpr bool StartsLineAfter(char byte, char next)
{
    return byte == kLineFeed || (byte == kCarriageReturn && next != kLineFeed);
}

// The bytes a break that starts at break_ takes, next being the byte after it: two for CR LF.
constexpr std::size_t BreakLength(char break_, char next)
{
    return break_ == kCarriageReturn && next == kLineFeed ? 2 : 1;
}
