#include "text_chunks.h"

#include "line_count.h"
#include "read_only_file.h"

#include <algorithm>
#include <cstring>

namespace {

// What a line is expected to need at most, beyond which a buffer grows.
constexpr std::size_t kLineRoom = 4096;

}  // namespace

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

ChunkLines::ChunkLines(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end, std::uint64_t textEnd,
                       ChunkBuffer& buffer)
    : file_(file), first_(begin == 0 ? 0 : begin - 1), begin_(begin), textEnd_(std::max(first_, textEnd)),
      buffer_(buffer), start_(begin)
{
    Reserve(1);
    MarkEnd();
    ReadTo(end);
    end_ = std::min(end, textEnd_);
    if (begin != 0)
        while (start_ < end_ && !StartsLineAfter(At(start_ - 1), At(start_)))
            ++start_;
}

// Reads on until the text reaches position end, or its end; false when the text ends sooner
// than it was thought to, at a NUL or where the file ends, which is then its end.
bool ChunkLines::ReadTo(std::uint64_t end)
{
    const auto wanted = static_cast<std::size_t>(std::max(first_, std::min(end, textEnd_)) - first_);
    if (wanted <= size_)
        return true;
    Reserve(wanted + 1);
    char* const fresh = buffer_.bytes.get() + size_;
    std::size_t got = file_.ReadAt(fresh, wanted - size_, first_ + size_);
    // A writer may have cut the file and written it back while it was read: the kernel then
    // can hand over zeros where the cut was, and the text ends there as at any NUL.
    if (const void* nul = std::memchr(fresh, kEndOfText, got))
        got = static_cast<std::size_t>(static_cast<const char*>(nul) - fresh);
    size_ += got;
    const bool whole = size_ == wanted;
    if (!whole)
        textEnd_ = foundEnd_ = End();
    MarkEnd();
    return whole;
}

// Where the line in hand ends: its first CR or LF, or the end of the text. A line longer than
// what is read so far is read on.
std::uint64_t ChunkLines::LineEnd()
{
    std::uint64_t stop = start_;
    for (;;) {
        while (stop < End() && !IsLineBreak(At(stop)))
            ++stop;
        if (stop < End() || End() >= textEnd_)
            return stop;
        const std::uint64_t before = End();
        ReadTo(before + std::max<std::uint64_t>(before - start_, kLineRoom / 2));
        if (End() == before)
            return stop;
    }
}

void ChunkLines::Reserve(std::size_t capacity)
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

std::size_t ChunkLines::Count() const
{
    if (end_ <= begin_)
        return 0;
    // Each line but the first of the file starts after a byte of [first, end - 1).
    return (begin_ == 0 ? 1 : 0) + CountLinesAfter(Data(first_), static_cast<std::size_t>(end_ - first_ - 1));
}

ChunkLineCount CountChunkLines(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                               ChunkBuffer& buffer)
{
    const ChunkLines text(file, begin, end, end, buffer);
    return {text.Count(), text.FoundEnd()};
}
