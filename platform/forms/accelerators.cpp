/*
 * Works through the captions in order with one shared set of taken characters, so each choice
 * depends on the captions before it. "File" then "Format" gives "&File" and "F&ormat", since f is
 * taken by then.
 */
#include "accelerators.h"

#include <bitset>
#include <optional>

#include "ascii_case.h"

namespace {

bool IsAcceleratorCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bit of the taken set that stands for a character, case ignored.
unsigned char TakenBit(char c)
{
    // The unsigned cast keeps the index within 0 to 255 where char is signed.
    return static_cast<unsigned char>(AsciiLower(c));
}

// The position of the character after the caption's marker, if it has one.
std::optional<std::size_t> MarkedPosition(const std::string& caption)
{
    // Comparing i + 1 keeps an empty caption from wrapping below zero and leaves a trailing "&"
    // unmarked.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return i + 1;
        // Skips the second half of "&&", so that "A&&&B" marks B.
        ++i;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> InsertAccelerators(const std::vector<std::string>& captions)
{
    std::bitset<256> taken;
    std::vector<std::string> result;
    result.reserve(captions.size());
    for (std::string caption : captions) {
        if (const auto marked = MarkedPosition(caption)) {
            if (IsAcceleratorCharacter(caption[*marked]))
                taken.set(TakenBit(caption[*marked]));
        } else {
            for (std::size_t i = 0; i < caption.size(); ++i) {
                if (IsAcceleratorCharacter(caption[i]) && !taken.test(TakenBit(caption[i]))) {
                    taken.set(TakenBit(caption[i]));
                    caption.insert(i, 1, '&');
                    // One marker per caption; the insertion has also shifted the characters after
                    // i.
                    break;
                }
            }
        }
        result.push_back(std::move(caption));
    }
    return result;
}
