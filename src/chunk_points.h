#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

struct ChunkBuffer;
class ChunkLines;
class ReadOnlyFile;

// Where the points of one chunk go, and what parsing it gave.
struct ChunkPoints {
    double* x = nullptr;     // the chunk's first point's place in the file's arrays
    double* y = nullptr;
    std::size_t counted = 0; // lines counted for the chunk: the room it has
    // The points the arrays take from x on, when fewer than counted: a file read in one pass has
    // room for the points its size allows, and a chunk is placed after the lines before it, more
    // of which than that fit only when one of them failed to convert and the chunk counts for
    // nothing. Parsing then stops short there rather than write past the arrays.
    std::size_t writable = SIZE_MAX;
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

// Converts the lines that start in the bytes [begin, end) of the file (see ChunkLines), whose
// text ends at textEnd at most, into points by the series line rule.
void ParseChunk(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                std::uint64_t textEnd, char separator, ChunkBuffer& buffer, ChunkPoints& points);
// The same for a chunk whose bytes are read already, from its first line on.
void ParseChunkLines(ChunkLines& lines, char separator, ChunkPoints& points);
