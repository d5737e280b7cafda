#pragma once

#include "point_arrays.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The bytes of a regular file of that name, 0 for anything else or nothing: a hint for progress.
std::uint64_t SeriesFileSize(const std::string& name);

// How the reader splits its work; the defaults suit the program, tests force small chunks.
struct SeriesReaderOptions {
    // Bytes of a file that one worker reads and parses at a time.
    std::size_t chunkSize = std::size_t{1} << 20;
    // Worker threads; 0 gives one for each CPU the process may use.
    unsigned threads = 0;
    // The bytes the process may still take; empty asks the system (AvailableMemory).
    std::function<std::optional<std::uint64_t>()> availableMemory;
};

// What reading one series data file gave.
struct SeriesFileRead {
    // The points that ReadSeriesFile hands over before it stops, in ascending X with equal X in
    // file order: the order a line series puts them in.
    PointArrays points;
    // What stopped the read, as ReadSeriesFile throws it (EFOpenError, EConvertError, EOverflow),
    // std::bad_alloc when the points would not fit in the memory left (known from the count of
    // lines, before any line is converted, and then with no points), EAbort when the waiting
    // function cancelled; null when the whole file was read.
    std::exception_ptr failure;
};

// Reads series data files on a pool of worker threads, with exactly the outcome of
// ReadSeriesFile: the same points, the same failure at the same line. Each file is cut into
// chunks at line breaks, each chunk's lines are counted, and then all chunks are parsed at once
// straight into the file's arrays while the caller's thread waits. A file that a writer cuts or
// grows while it is read gives what reading it once would give up to the first end that any of
// its reads found: the chunks that read past that end are parsed again, on the caller's thread.
class SeriesReader {
public:
    explicit SeriesReader(SeriesReaderOptions options = {});
    ~SeriesReader();
    SeriesReader(const SeriesReader&) = delete;
    SeriesReader& operator=(const SeriesReader&) = delete;

    // Called on the caller's thread about every 5 ms while it waits for the workers, and at the
    // end of a read when the last call is that long ago (so that a run of short reads still
    // calls it that often), with the bytes of the file dealt with so far and in all; returning
    // false cancels the read.
    using Waiting = std::function<bool(std::uint64_t done, std::uint64_t total)>;

    // Reads the series data file of that name. A cancelled read keeps the points of the chunks
    // parsed from the start of the file without a gap.
    SeriesFileRead Read(const std::string& name, const Waiting& waiting = {});

private:
    struct Workers;
    void ReadFile(const std::string& name, const Waiting& waiting, SeriesFileRead& read);

    SeriesReaderOptions options_;
    std::unique_ptr<Workers> workers_;
    std::chrono::steady_clock::time_point lastWaited_ = std::chrono::steady_clock::now();
};
