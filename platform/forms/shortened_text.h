#pragma once

#include <cstddef>
#include <string>

// How much of a text a message box shows, in characters (UTF-8 code points).
constexpr std::size_t kLongestShownText = 3000;
constexpr std::size_t kShortenedHead = 1600;
constexpr std::size_t kShortenedTail = 800;

// A text as a message box can lay it out at once: unchanged up to kLongestShownText characters;
// a longer one as its first kShortenedHead and last kShortenedTail characters with an ellipsis
// between them that states the whole length. A cut never falls inside a multi-byte character.
std::string ShortenedText(const std::string& text);
