/*
 * Cuts one growing buffer into lines, handing out views into it rather than copies. Next first
 * takes a line already buffered, then falls back to the unterminated rest if the text has ended,
 * and otherwise refills and tries again. Refilling moves or replaces the buffer, which is why a
 * view lasts only until the next call. The offsets carry over between calls, so bytes already
 * searched for LF are not searched again.
 */
#include "line_reader.h"

#include <cstring>
#include <utility>

LineReader::LineReader(ReadFunction read, std::size_t chunkSize)
    : read_(std::move(read)), capacity_(chunkSize), buffer_(std::make_unique<char[]>(chunkSize))
{
}

bool LineReader::Next(std::string_view& line)
{
    for (;;) {
        if (TakeLine(line))
            return true;
        if (endOfText_) {
            if (begin_ == end_)
                return false;
            TakeRest(line);
            return true;
        }
        Refill();
    }
}

bool LineReader::TakeLine(std::string_view& line)
{
    char* const data = buffer_.get();
    if (pendingCarriageReturn_) {
        // The flag stays set while no byte is there to test, so an LF arriving with the next chunk
        // is still swallowed.
        if (begin_ == end_)
            return false;
        if (data[begin_] == '\n')
            ++begin_;
        pendingCarriageReturn_ = false;
    }

    // The LF position is remembered across calls so that text without LF is searched only once.
    if (lineFeed_ == kNone || lineFeed_ < begin_) {
        const std::size_t from = searchedTo_ > begin_ ? searchedTo_ : begin_;
        const void* found = std::memchr(data + from, '\n', end_ - from);
        lineFeed_ = found ? static_cast<const char*>(found) - data : kNone;
        searchedTo_ = found ? lineFeed_ : end_;
    }

    // A CR counts only before the next LF. In "a\r\nb\n" the CR at 1 gives "a"; the next call
    // skips the LF at 2, which leaves lineFeed_ behind begin_ and starts a new search at 3.
    const std::size_t stop = lineFeed_ == kNone ? end_ : lineFeed_;
    if (const void* found = std::memchr(data + begin_, '\r', stop - begin_)) {
        const std::size_t carriageReturn = static_cast<const char*>(found) - data;
        line = {data + begin_, carriageReturn - begin_};
        begin_ = carriageReturn + 1;
        pendingCarriageReturn_ = true;
        return true;
    }
    if (lineFeed_ == kNone)
        return false;
    line = {data + begin_, lineFeed_ - begin_};
    begin_ = lineFeed_ + 1;
    return true;
}

void LineReader::TakeRest(std::string_view& line)
{
    line = {buffer_.get() + begin_, end_ - begin_};
    begin_ = end_;
}

void LineReader::Refill()
{
    Compact();
    // Still full after compacting means the unread text fills the buffer. Reading now would ask
    // for zero bytes, and a count of 0 is taken as the end.
    if (end_ == capacity_) {
        // A line longer than the buffer: it has to be kept whole, so the buffer grows.
        auto larger = std::make_unique<char[]>(capacity_ * 2);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    char* const fresh = buffer_.get() + end_;
    const std::size_t count = read_(fresh, capacity_ - end_);
    if (count == 0) {
        endOfText_ = true;
        return;
    }
    if (const void* nul = std::memchr(fresh, '\0', count)) {
        // The NUL and what was read after it stay outside the unread text.
        end_ += static_cast<const char*>(nul) - fresh;
        endOfText_ = true;
        return;
    }
    end_ += count;
}

// Moves the unread text to the front of the buffer, making room behind it.
void LineReader::Compact()
{
    if (begin_ == 0)
        return;
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    searchedTo_ = searchedTo_ > begin_ ? searchedTo_ - begin_ : 0;
    if (lineFeed_ != kNone)
        lineFeed_ = lineFeed_ >= begin_ ? lineFeed_ - begin_ : kNone;
    begin_ = 0;
}
