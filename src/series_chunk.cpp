#include "series_chunk.h"

#include "read_only_file.h"
#include "series_line.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Whether a line starts right after byte, the one before next.
bool StartsLineAfter(char byte, char next)
{
    return byte == '\n' || (byte == '\r' && next != '\n');
}

// The bytes of the file from first on, kept in the buffer with a NUL after them, so that the
// byte after the last line is readable and no digit.
class ChunkText {
public:
    ChunkText(const ReadOnlyFile& file, std::uint64_t first, std::vector<char>& buffer)
        : file_(file), first_(first), buffer_(buffer)
    {
        buffer_.clear();
    }

    // Reads on until the text reaches position end; false when the file ends sooner.
    bool ReadTo(std::uint64_t end)
    {
        const std::size_t had = buffer_.size() == 0 ? 0 : buffer_.size() - 1;
        const auto wanted = static_cast<std::size_t>(end - first_);
        if (wanted <= had)
            return true;
        buffer_.resize(wanted + 1);
        const std::size_t got = file_.ReadAt(buffer_.data() + had, wanted - had, first_ + had);
        buffer_.resize(had + got + 1);
        buffer_.back() = '\0';
        return got == wanted - had;
    }

    std::uint64_t End() const { return first_ + buffer_.size() - 1; }
    char At(std::uint64_t position) const { return buffer_[static_cast<std::size_t>(position - first_)]; }
    const char* Data(std::uint64_t position) const
    {
        return buffer_.data() + static_cast<std::size_t>(position - first_);
    }

private:
    const ReadOnlyFile& file_;
    std::uint64_t first_;
    std::vector<char>& buffer_;
};

}

ChunkLines CountChunkLines(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                           std::vector<char>& buffer)
{
    // The byte before the chunk tells whether a line starts at its first byte.
    const std::uint64_t first = begin == 0 ? 0 : begin - 1;
    ChunkText text(file, first, buffer);
    ChunkLines lines;
    std::uint64_t stop = end;
    if (!text.ReadTo(end))
        stop = lines.textEnd = std::max(text.End(), begin);
    if (stop == begin)
        return lines;
    if (const void* nul = std::memchr(text.Data(begin), '\0', static_cast<std::size_t>(stop - begin)))
        stop = lines.textEnd = begin + static_cast<std::uint64_t>(static_cast<const char*>(nul) - text.Data(begin));
    if (stop == begin)
        return lines;
    const char* bytes = text.Data(first);
    const auto last = static_cast<std::size_t>(stop - first - 1);
    std::size_t count = begin == 0 ? 1 : 0;
    for (std::size_t i = 0; i < last; ++i)
        count += StartsLineAfter(bytes[i], bytes[i + 1]) ? 1 : 0;
    lines.count = count;
    return lines;
}

void ParseChunk(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                std::uint64_t textEnd, char separator, std::vector<char>& buffer, ChunkPoints& points)
{
    const std::uint64_t first = begin == 0 ? 0 : begin - 1;
    ChunkText text(file, first, buffer);
    end = std::min(end, textEnd);
    if (!text.ReadTo(end))
        end = textEnd = std::max(text.End(), begin);

    std::uint64_t start = begin;
    if (begin != 0)
        while (start < end && !StartsLineAfter(text.At(start - 1), text.At(start)))
            ++start;
    std::size_t count = 0;
    double lastX = 0;
    while (start < end && count < points.counted) {
        std::uint64_t stop = start;
        for (;;) {
            while (stop < text.End() && !IsBreak(text.At(stop)))
                ++stop;
            if (stop < text.End() || text.End() >= textEnd)
                break;
            // A line longer than what is read so far is read on to its end, or to where the
            // file now ends.
            const std::uint64_t before = text.End();
            if (!text.ReadTo(std::min(textEnd, before + (before - first))))
                textEnd = text.End();
            if (text.End() == before)
                break;
        }
        SeriesPoint point{};
        try {
            point = ConvertSeriesLine({text.Data(start), static_cast<std::size_t>(stop - start)}, separator);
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
        const bool crLf = stop < text.End() && text.At(stop) == '\r' && stop + 1 < text.End()
                       && text.At(stop + 1) == '\n';
        start = stop + (crLf ? 2 : 1);
    }
    points.count = count;
    points.complete = !points.failure && count == points.counted && start >= end;
}
