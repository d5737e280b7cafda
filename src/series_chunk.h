#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

class ReadOnlyFile;

// A series data file dealt with in chunks of its bytes, each on its own: a line belongs to the
// chunk that holds its first byte. Lines start at the beginning of the text, after an LF, and
// after a CR that no LF follows; so CR LF is one break wherever a chunk boundary falls, while
// LF CR and CR CR LF are two. The text ends at the first NUL or at the end of the file.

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
struct ChunkLines {
    std::size_t count = 0;
    // Where the text ends, when that is inside this chunk (its first NUL, or the file ended
    // sooner than its size said); UINT64_MAX otherwise. May be the byte before the chunk.
    std::uint64_t textEnd = UINT64_MAX;
};

// Counts the lines that start in the bytes [begin, end) of the file. buffer is scratch memory.
ChunkLines CountChunkLines(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                           ChunkBuffer& buffer);

// Where the points of one chunk go, and what parsing it gave.
struct ChunkPoints {
    double* x = nullptr;     // the chunk's first point's place in the file's arrays
    double* y = nullptr;
    std::size_t counted = 0; // lines counted for the chunk: the room it has
    std::size_t count = 0;   // points written
    // Every point's X was at least the one before it within the chunk.
    bool ascending = true;
    double yMinimum = 0;
    double yMaximum = 0;
    // The first line that failed to convert, after the count points before it.
    std::exception_ptr failure;
    // The chunk held exactly the lines counted and all of them converted; false too when the
    // file changed under the reader, so that the points stop where they still agree.
    bool complete = false;
    // What the points depend on: the bytes read up to reach, and where the chunk found the text
    // to end by itself (a NUL, or the file shorter than thought), UINT64_MAX when it found none.
    // A writer may cut the file between the counting and the parsing or between two chunks; the
    // points hold for the text that ends at E only when the chunk found that same end, or read
    // nothing at or past E.
    std::uint64_t reach = 0;
    std::uint64_t textEnd = UINT64_MAX;
    // ParseChunk was run on the chunk, or failed to read it.
    bool parsed = false;
};

// Converts the lines that start in the bytes [begin, end) of the file, whose text ends at
// textEnd at most, into points. Lines that reach past end are read whole. Reads no byte at or
// past textEnd.
void ParseChunk(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                std::uint64_t textEnd, char separator, ChunkBuffer& buffer, ChunkPoints& points);
