#pragma once

#include "number_text.h"

#include <string_view>

// The correctly rounded double of a number the grammar accepted. text is the whole text it was
// read from, for the message. Throws EConvertError beyond the 80-bit extended range, EOverflow
// beyond the largest double; below the smallest double gives a denormal or zero.
double NumberValue(std::string_view text, const NumberText& number, char separator);
