#include "shortened_text.h"

#include <algorithm>

namespace {

// UTF-8 continuation bytes (10xxxxxx) carry on the character that a lead byte began.
bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

std::size_t CharacterCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// The byte offset right after the first count characters of text.
std::size_t AfterFirstCharacters(const std::string& text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (StartsCharacter(text[i]) && seen++ == count)
            return i;
    return text.size();
}

// The byte offset where the last count characters of text begin.
std::size_t BeforeLastCharacters(const std::string& text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = text.size(); i-- > 0;)
        if (StartsCharacter(text[i]) && ++seen == count)
            return i;
    return 0;
}

}  // namespace

std::string ShortenedText(const std::string& text)
{
    // A character takes at least one byte, so most texts are known to be short by their size.
    if (text.size() <= kLongestShownText)
        return text;
    const std::size_t characters = CharacterCount(text);
    if (characters <= kLongestShownText)
        return text;
    return text.substr(0, AfterFirstCharacters(text, kShortenedHead)) + "… (" +
           std::to_string(characters) + " characters in all) …" +
           text.substr(BeforeLastCharacters(text, kShortenedTail));
}
