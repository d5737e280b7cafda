#include "line_reader.h"

#include <cstring>
#include <utility>

LineReader::LineReader(ReadFunction read, std::size_t chunkSize)
    : read_(std::move(read)),
      capacity_(chunkSize),
      buffer_(std::make_unique<char[]>(chunkSize + 1))
{
    WriteSentinel();
}

// The buffer holds no whole line: reads more, or hands over the last line without a break.
bool LineReader::NextAfterRefill(std::string_view& line)
{
    for (;;) {
        if (endOfText_) {
            if (begin_ == end_)
                return false;
            line = {buffer_.get() + begin_, end_ - begin_};
            begin_ = end_;
            return true;
        }
        Refill();
        if (TakeLine(line))
            return true;
    }
}

void LineReader::Refill()
{
    Compact();
    if (end_ == capacity_) {
        // A line longer than the buffer: it has to be kept whole, so the buffer grows.
        auto larger = std::make_unique<char[]>(capacity_ * 2 + 1);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    char* const fresh = buffer_.get() + end_;
    const std::size_t count = read_(fresh, capacity_ - end_);
    if (count == 0) {
        endOfText_ = true;
    } else if (const void* nul = std::memchr(fresh, kEndOfText, count)) {
        end_ += static_cast<std::size_t>(static_cast<const char*>(nul) - fresh);
        endOfText_ = true;
    } else {
        end_ += count;
    }
    WriteSentinel();
}

// Moves the unread text to the front of the buffer, making room behind it.
void LineReader::Compact()
{
    if (begin_ == 0)
        return;
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    Shift(lineFeed_, begin_);
    Shift(carriageReturn_, begin_);
    end_ -= begin_;
    begin_ = 0;
}

void LineReader::Shift(Search& search, std::size_t offset)
{
    search.searchedTo = search.searchedTo > offset ? search.searchedTo - offset : 0;
    search.found = search.found != kNone && search.found >= offset ? search.found - offset : kNone;
}
