#include "series_chunk.h"

#include "read_only_file.h"
#include "series_line.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// What a line is expected to need at most, beyond which a buffer grows.
constexpr std::size_t kLineRoom = 4096;

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Whether a line starts right after byte, the one before next.
bool StartsLineAfter(char byte, char next)
{
    return byte == '\n' || (byte == '\r' && next != '\n');
}

// The bytes of the file from first on, up to where its text ends at most, kept in the buffer
// with one byte after them: a NUL where the text ends, so that a line there is followed by one,
// and elsewhere a byte that stops a number without ending a line, so that a number read up to
// it is never taken for whole.
class ChunkText {
public:
    ChunkText(const ReadOnlyFile& file, std::uint64_t first, std::uint64_t textEnd, ChunkBuffer& buffer)
        : file_(file), first_(first), textEnd_(std::max(first, textEnd)), buffer_(buffer)
    {
        Reserve(1);
        MarkEnd();
    }

    // Reads on until the text reaches position end, or its end; false when the text ends sooner
    // than it was thought to, at a NUL or where the file ends, which is then its end.
    bool ReadTo(std::uint64_t end)
    {
        const auto wanted = static_cast<std::size_t>(std::max(first_, std::min(end, textEnd_)) - first_);
        if (wanted <= size_)
            return true;
        Reserve(wanted + 1);
        char* const fresh = buffer_.bytes.get() + size_;
        std::size_t got = file_.ReadAt(fresh, wanted - size_, first_ + size_);
        // A writer may have cut the file and written it back while it was read: the kernel then
        // can hand over zeros where the cut was, and the text ends there as at any NUL.
        if (const void* nul = std::memchr(fresh, '\0', got))
            got = static_cast<std::size_t>(static_cast<const char*>(nul) - fresh);
        size_ += got;
        const bool whole = size_ == wanted;
        if (!whole)
            textEnd_ = foundEnd_ = End();
        MarkEnd();
        return whole;
    }

    std::uint64_t End() const { return first_ + size_; }
    std::uint64_t TextEnd() const { return textEnd_; }
    // Where reading found the text to end, UINT64_MAX while it found no end.
    std::uint64_t FoundEnd() const { return foundEnd_; }
    char At(std::uint64_t position) const { return buffer_.bytes[static_cast<std::size_t>(position - first_)]; }
    const char* Data(std::uint64_t position) const
    {
        return buffer_.bytes.get() + static_cast<std::size_t>(position - first_);
    }

private:
    // No part of a number, no space, no line end.
    static constexpr char kMoreToCome = '\x7f';

    void MarkEnd() { buffer_.bytes[size_] = End() == textEnd_ ? '\0' : kMoreToCome; }

    void Reserve(std::size_t capacity)
    {
        if (capacity <= buffer_.capacity)
            return;
        capacity = std::max(capacity, 2 * buffer_.capacity);
        auto larger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0)
            std::memcpy(larger.get(), buffer_.bytes.get(), size_);
        buffer_.bytes = std::move(larger);
        buffer_.capacity = capacity;
    }

    const ReadOnlyFile& file_;
    std::uint64_t first_;
    std::uint64_t textEnd_;
    ChunkBuffer& buffer_;
    std::size_t size_ = 0;
    std::uint64_t foundEnd_ = UINT64_MAX;
};

// How many bytes of [p, p + n) are LF, eight at a time: a byte of the word is zero exactly where
// the word matched, and the high bit of each zero byte is summed lane by lane.
std::size_t CountLineFeeds(const char* p, std::size_t n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
    constexpr std::uint64_t kLineFeeds = kOnes * '\n';
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + 8 <= n) {
        // Each lane counts at most 255 words before the lanes are added up.
        std::uint64_t lanes = 0;
        for (int words = 0; words < 255 && i + 8 <= n; ++words, i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            word ^= kLineFeeds;
            lanes += ~(((word & kLow7) + kLow7) | word | kLow7) >> 7;
        }
        // Neighbouring lanes first, into sixteen bits each, where their sum fits.
        constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ff;
        const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
        count += static_cast<std::size_t>((pairs * 0x0001000100010001) >> 48);
    }
    for (; i < n; ++i)
        count += p[i] == '\n' ? 1 : 0;
    return count;
}

// Where the line that starts at start ends: its first CR or LF, or the end of the text. A line
// longer than what is read so far is read on.
std::uint64_t LineEnd(ChunkText& text, std::uint64_t start)
{
    std::uint64_t stop = start;
    for (;;) {
        while (stop < text.End() && !IsBreak(text.At(stop)))
            ++stop;
        if (stop < text.End() || text.End() >= text.TextEnd())
            return stop;
        const std::uint64_t before = text.End();
        text.ReadTo(before + std::max<std::uint64_t>(before - start, kLineRoom / 2));
        if (text.End() == before)
            return stop;
    }
}

// The point of the line that starts at start, and where the line ends. The common line, one
// number, a space and one number, is read in one pass; any other is cut first.
SeriesPoint ConvertLineAt(ChunkText& text, std::uint64_t start, char separator, std::uint64_t& stop)
{
    const char* const line = text.Data(start);
    double x = 0;
    double y = 0;
    const char* const space = ConvertLeadingNumber(line, separator, NumberStop::Space, x);
    if (space == nullptr) {
        stop = LineEnd(text, start);
        return ConvertSeriesLine({text.Data(start), static_cast<std::size_t>(stop - start)}, separator);
    }
    if (const char* lineEnd = ConvertLeadingNumber(space + 1, separator, NumberStop::LineEnd, y)) {
        stop = start + static_cast<std::uint64_t>(lineEnd - line);
        return {x, y};
    }
    // X is known; the Y text runs to the line's end, which reading on may move the line to find.
    const std::uint64_t yStart = start + static_cast<std::uint64_t>(space - line) + 1;
    stop = LineEnd(text, start);
    return {x, ConvertNumberText({text.Data(yStart), static_cast<std::size_t>(stop - yStart)}, separator,
                                 TextEnd::BeforeNonDigit)};
}

}

void ReserveChunk(ChunkBuffer& buffer, std::size_t chunkSize)
{
    // The byte before the chunk, the one that marks its end, and room for the rest of the
    // chunk's last line, which runs on past its end.
    const std::size_t capacity = chunkSize + 2 + kLineRoom;
    if (buffer.capacity < capacity) {
        buffer.bytes = std::make_unique_for_overwrite<char[]>(capacity);
        buffer.capacity = capacity;
    }
}

ChunkLines CountChunkLines(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                           ChunkBuffer& buffer)
{
    // The byte before the chunk tells whether a line starts at its first byte.
    const std::uint64_t first = begin == 0 ? 0 : begin - 1;
    ChunkText text(file, first, end, buffer);
    ChunkLines lines;
    if (!text.ReadTo(end))
        lines.textEnd = text.End();
    const std::uint64_t stop = std::max(text.End(), begin);
    if (stop == begin)
        return lines;
    // Each line but the first of the file starts after a byte of [first, stop - 1).
    const char* bytes = text.Data(first);
    const auto last = static_cast<std::size_t>(stop - first - 1);
    std::size_t count = begin == 0 ? 1 : 0;
    if (std::memchr(bytes, '\r', last) == nullptr) {
        count += CountLineFeeds(bytes, last);
    } else {
        for (std::size_t i = 0; i < last; ++i)
            count += StartsLineAfter(bytes[i], bytes[i + 1]) ? 1 : 0;
    }
    lines.count = count;
    return lines;
}

void ParseChunk(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                std::uint64_t textEnd, char separator, ChunkBuffer& buffer, ChunkPoints& points)
{
    const std::uint64_t first = begin == 0 ? 0 : begin - 1;
    ChunkText text(file, first, textEnd, buffer);
    text.ReadTo(end);
    end = std::min(end, text.TextEnd());

    std::uint64_t start = begin;
    if (begin != 0)
        while (start < end && !StartsLineAfter(text.At(start - 1), text.At(start)))
            ++start;
    std::size_t count = 0;
    double lastX = 0;
    while (start < end && count < points.counted) {
        std::uint64_t stop = start;
        SeriesPoint point{};
        try {
            point = ConvertLineAt(text, start, separator, stop);
        } catch (...) {
            points.failure = std::current_exception();
            break;
        }
        points.x[count] = point.x;
        points.y[count] = point.y;
        if (count == 0) {
            points.yMinimum = points.yMaximum = point.y;
        } else {
            points.ascending = points.ascending && !(point.x < lastX);
            points.yMinimum = std::min(points.yMinimum, point.y);
            points.yMaximum = std::max(points.yMaximum, point.y);
        }
        lastX = point.x;
        ++count;
        const bool crLf = stop + 1 < text.End() && text.At(stop) == '\r' && text.At(stop + 1) == '\n';
        start = stop + (crLf ? 2 : 1);
    }
    points.count = count;
    points.complete = !points.failure && count == points.counted && start >= end;
    points.reach = text.End();
    points.textEnd = text.FoundEnd();
}
