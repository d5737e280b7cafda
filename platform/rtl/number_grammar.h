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

// The fast way into a line "X Y": converts the number that opens the line when it runs, with no
// space before it, right up to a space, and returns the position of that space, the line's first.
// Any other line gives npos and converts nothing: its X text is then whatever stands before its
// first space, for ConvertNumberText to judge. The byte just past the line must be readable and
// no digit. Throws as ConvertNumberText for a number beyond the ranges.
std::size_t ConvertLeadingNumber(std::string_view line, char separator, double& value);
