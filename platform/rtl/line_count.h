#pragma once

#include <cstddef>

// How many lines start right after one of the n bytes at bytes, by the rules of line_breaks.h;
// bytes[n] must be readable, since it tells whether a CR there is half of a CR LF.
std::size_t CountLinesAfter(const char* bytes, std::size_t n);
