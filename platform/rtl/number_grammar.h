#pragma once

#include <cstddef>
#include <string_view>

// The program's number grammar and the double a number text stands for. A number text is: any
// spaces (0x20 only), an optional sign, digits with at most one decimal separator and at least
// one of the two, an optional exponent ("E" or "e", an optional sign, digits taken only while the
// exponent read so far is below 500), any spaces, and nothing else. Its value is correctly
// rounded; a magnitude beyond the 80-bit extended range fails like malformed text, one beyond the
// largest double fails with EOverflow, one below the smallest double becomes a denormal or zero.

// Whether the digit loops have to test for the end of the text, or may rely on the byte just past
// it being readable and no digit (a line still in its reader's buffer, followed by its break or a
// sentinel), which spares that test on every digit.
enum class TextEnd { Checked, BeforeNonDigit };

// Converts the whole text with this decimal separator. Throws EConvertError naming the text when
// it is not a number or is beyond the extended range, EOverflow beyond the largest double.
double ConvertNumberText(std::string_view text, char separator, TextEnd end = TextEnd::Checked);

// Where a number that opens a text may stop for the fast way to take it: at a space (the X of a
// line "X Y"), or at the end of the line, a CR, LF or NUL (its Y).
enum class NumberStop { Space, LineEnd };

// The fast way into a line: reads the number that starts at text, with no space before it, and
// when the byte it stops at is of the kind asked for, converts it and returns that byte's
// address. Returns nullptr, converting nothing, for any other text, which is then for
// ConvertNumberText to judge. The line must be followed by a break or a NUL, which ends every
// scan; so no length is needed. Throws as ConvertNumberText for a number beyond the ranges.
const char* ConvertLeadingNumber(const char* text, char separator, NumberStop stop, double& value);
