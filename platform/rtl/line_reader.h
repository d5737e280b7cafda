#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

// Splits a stream of bytes into lines while it reads them in large chunks. CR LF, LF alone and
// CR alone each end a line; a break at the very end adds no empty line; the first NUL byte ends
// the text, cutting the line that holds it. Nothing is trimmed.
class LineReader {
public:
    // Fills up to capacity bytes of the buffer and returns how many it filled, 0 at the end.
    using ReadFunction = std::function<std::size_t(char* buffer, std::size_t capacity)>;

    static constexpr std::size_t kDefaultChunkSize = std::size_t{1} << 20;

    explicit LineReader(ReadFunction read, std::size_t chunkSize = kDefaultChunkSize);

    // Sets line to the next line and returns true, or returns false after the last one. The line
    // stays valid until the next call.
    bool Next(std::string_view& line);

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    bool TakeLine(std::string_view& line);
    void TakeRest(std::string_view& line);
    void Refill();
    void Compact();

    ReadFunction read_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    // Offsets into buffer_: the unread text is [begin_, end_).
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // The next LF at or after begin_, or kNone when there is none before searchedTo_.
    std::size_t lineFeed_ = kNone;
    std::size_t searchedTo_ = 0;
    // The last line ended with a CR at the end of the buffer; an LF that follows belongs to it.
    bool pendingCarriageReturn_ = false;
    bool endOfText_ = false;
};
