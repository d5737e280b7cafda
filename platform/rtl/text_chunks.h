#pragma once

#include "line_breaks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class ReadOnlyFile;

// A text file dealt with in chunks of its bytes, each on its own and on any thread: a line
// belongs to the chunk that holds its first byte, by the rules of line_breaks.h. The text ends
// at the first NUL or at the end of the file.

// Scratch memory for one worker's chunk of text, kept from chunk to chunk. It is never cleared:
// every byte in use was read first.
struct ChunkBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

// Makes room in the buffer for a chunk of that many bytes and the bytes around it, so that a
// worker allocates nothing for a chunk whose lines end in it: under a limit on address space,
// every thread that allocates takes an arena of its own.
void ReserveChunk(ChunkBuffer& buffer, std::size_t chunkSize);

// What counting the lines of one chunk found.
struct ChunkLineCount {
    std::size_t count = 0;
    // Where the text ends, when that is inside this chunk (its first NUL, or the file ended
    // sooner than its size said); UINT64_MAX otherwise. May be the byte before the chunk.
    std::uint64_t textEnd = UINT64_MAX;
};

// Counts the lines that start in the bytes [begin, end) of the file. buffer is scratch memory.
ChunkLineCount CountChunkLines(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                               ChunkBuffer& buffer);

// The lines that start in the bytes [begin, end) of a file, whose text ends at textEnd at most,
// one after another; lines that reach past end are read whole. Reads no byte at or past
// textEnd. The bytes read are kept in the buffer with one byte after them: a NUL where the text
// ends, and elsewhere a byte that stops a number without ending a line, so that a number read
// up to it is never taken for whole.
class ChunkLines {
public:
    ChunkLines(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end, std::uint64_t textEnd,
               ChunkBuffer& buffer);

    // Moves to the next line, the first at the first call; false when no more lines start in
    // the chunk.
    bool Next()
    {
        if (started_) {
            const std::uint64_t stop = lineEnd_ != kUnknown ? lineEnd_ : LineEnd();
            start_ = stop + (stop + 1 < End() ? BreakLength(At(stop), At(stop + 1)) : 1);
        }
        started_ = true;
        lineEnd_ = kUnknown;
        return start_ < end_;
    }
    // The first byte of the line; the bytes after it are readable up to a line end or the byte
    // that follows what is read so far. Valid until Whole().
    const char* Line() const { return Data(start_); }
    // Says that the line ends at stop, a byte of Line()'s text: its break or the end of the text.
    void EndsAt(const char* stop) { lineEnd_ = start_ + static_cast<std::uint64_t>(stop - Line()); }
    // The whole line, read on as far as it goes.
    std::string_view Whole()
    {
        lineEnd_ = LineEnd();
        return {Data(start_), static_cast<std::size_t>(lineEnd_ - start_)};
    }

    // What the lines depend on: the bytes read up to Reach(), and where reading found the text
    // to end by itself (a NUL, or the file shorter than thought), UINT64_MAX while it found none.
    std::uint64_t Reach() const { return End(); }
    std::uint64_t FoundEnd() const { return foundEnd_; }

    // The lines that start in the chunk, from the bytes the constructor read: as many as Next()
    // goes through, whatever it reads on for the last one.
    std::size_t Count() const;

private:

    static constexpr std::uint64_t kUnknown = UINT64_MAX;
    // No part of a number, no space, no line end.
    static constexpr char kMoreToCome = '\x7f';

    bool ReadTo(std::uint64_t end);
    std::uint64_t LineEnd();
    void MarkEnd() { buffer_.bytes[size_] = End() == textEnd_ ? kEndOfText : kMoreToCome; }
    void Reserve(std::size_t capacity);
    std::uint64_t End() const { return first_ + size_; }
    char At(std::uint64_t position) const { return buffer_.bytes[static_cast<std::size_t>(position - first_)]; }
    const char* Data(std::uint64_t position) const
    {
        return buffer_.bytes.get() + static_cast<std::size_t>(position - first_);
    }

    const ReadOnlyFile& file_;
    std::uint64_t first_;   // the byte before the chunk, which tells whether a line starts at it
    std::uint64_t begin_;
    std::uint64_t end_;
    std::uint64_t textEnd_;
    ChunkBuffer& buffer_;
    std::size_t size_ = 0;
    std::uint64_t foundEnd_ = UINT64_MAX;
    std::uint64_t start_;
    std::uint64_t lineEnd_ = kUnknown;
    bool started_ = false;
};
