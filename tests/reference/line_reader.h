#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "line_breaks.h"

// Splits a stream of bytes into lines, by the rules of line_breaks.h, while it reads them in
// large chunks. The byte just after each line handed over is readable and is no digit (its
// break, or a NUL after the text), so a scanner can stop its digit loop there without checking
// for the line's end.
class LineReader {
public:
    // Fills up to capacity bytes of the buffer and returns how many it filled, 0 at the end.
    using ReadFunction = std::function<std::size_t(char* buffer, std::size_t capacity)>;

    static constexpr std::size_t kDefaultChunkSize = std::size_t{1} << 20;

    explicit LineReader(ReadFunction read, std::size_t chunkSize = kDefaultChunkSize);

    // Sets line to the next line and returns true, or returns false after the last one. The line
    // stays valid until the next call.
    bool Next(std::string_view& line) { return TakeLine(line) || NextAfterRefill(line); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Where a line-ending byte was last found; remembered so that each byte is searched once.
    struct Search {
        std::size_t found = kNone; // at or after begin_, else stale
        std::size_t searchedTo = 0; // no such byte in [begin_, searchedTo) when found is kNone
    };

    // Defined here so that the per-line path inlines into the caller's loop.
    bool TakeLine(std::string_view& line);
    std::size_t Find(char byte, Search& search);
    bool NextAfterRefill(std::string_view& line);
    void Refill();
    void Compact();
    void Shift(Search& search, std::size_t offset);
    void WriteSentinel() { buffer_[end_] = kEndOfText; }

    ReadFunction read_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_; // capacity_ bytes of text and one for the sentinel
    // Offsets into buffer_: the unread text is [begin_, end_).
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    Search lineFeed_;
    Search carriageReturn_;
    bool endOfText_ = false;
};

inline bool LineReader::TakeLine(std::string_view& line)
{
    char* const data = buffer_.get();
    const std::size_t stop = std::min(Find(kLineFeed, lineFeed_), Find(kCarriageReturn, carriageReturn_));
    // A CR that ends the bytes read so far may be half of a CR LF: the next read tells.
    if (stop == kNone || (stop + 1 == end_ && data[stop] == kCarriageReturn && !endOfText_))
        return false;
    line = {data + begin_, stop - begin_};
    begin_ = stop + BreakLength(data[stop], data[stop + 1]);
    return true;
}

// The position of the next such byte at or after begin_, kNone when there is none before end_.
inline std::size_t LineReader::Find(char byte, Search& search)
{
    if (search.found != kNone && search.found >= begin_)
        return search.found;
    const std::size_t from = std::max(search.searchedTo, begin_);
    const char* const data = buffer_.get();
    const void* found = from < end_ ? std::memchr(data + from, byte, end_ - from) : nullptr;
    search.found = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : kNone;
    search.searchedTo = found ? search.found : end_;
    return search.found;
}
