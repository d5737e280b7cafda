#pragma once

#include "point_arrays.h"
#include "worker_pool.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How the reader splits its work; the defaults suit the program, tests force small chunks.
struct SeriesReaderOptions {
    // Bytes of a file that one worker reads and parses at a time: few enough to stay in its
    // core's cache between being read and being parsed.
    std::size_t chunkSize = std::size_t{1} << 18;
    // Worker threads; 0 gives one for each CPU the process may use.
    unsigned threads = 0;
    // The bytes the process may still take; empty asks the system (AvailableMemory).
    std::function<std::optional<std::uint64_t>()> availableMemory;
    // Starts the reader's worker threads; empty starts them as the system gives them, shared by
    // every reader with the default number of threads. Tests pass one that refuses some or all.
    WorkerPool::ThreadStarter startThread;
};

struct ChunkBuffer;
struct ChunkPoints;
class ChunkedParse;
class LoadMemory;
class ReadOnlyFile;

// What reading one series data file gave.
struct SeriesFileRead {
    // The points of the lines before the first that fails, in ascending X with equal X in file
    // order: the order a line series puts them in.
    PointArrays points;
    // What stopped the read, as the line rule throws it (EFOpenError, EConvertError, EOverflow),
    // std::bad_alloc when the points would fit neither in the memory left nor on a disk, or on a
    // disk with their index of extremes not in the memory left (known from the count of lines),
    // or their sort neither in the memory left nor, in runs merged into a second pair of arrays,
    // on a disk (and then with no points), EAbort when the waiting function cancelled; null when
    // the whole file was read.
    std::exception_ptr failure;
};

// Reads series data files on a pool of worker threads, with exactly the outcome of reading the
// file once, line by line, on one thread: the same points, the same failure at the same line.
// Each file goes through the chunked parse (chunked_parse.h) with the series line rule: in one
// read of each chunk when the memory left holds every point the file's size allows, otherwise
// in a pass that counts the lines of every chunk, for the memory check, and one that parses
// them; a file that a writer cuts or grows while it is read gives what reading it once would
// give up to the first end that any of its reads found.
class SeriesReader {
public:
    // Starts the workers that the readers with the default number of threads share, made
    // otherwise at the first read: the program starts them before the window shows, so that
    // they take the threads the system gives ahead of the chart's, and are no part of what a
    // load takes. Readers take turns on them, a read at a time.
    static void StartWorkers();

    explicit SeriesReader(SeriesReaderOptions options = {});
    ~SeriesReader();
    SeriesReader(const SeriesReader&) = delete;
    SeriesReader& operator=(const SeriesReader&) = delete;

    // Called on the caller's thread about every kWaitingInterval (waited_batch.h) while it waits
    // for the workers, and at the end of a read when the last call is that long ago (so that a
    // run of short reads still calls it that often), with the bytes of the file dealt with so far and in all; returning
    // false cancels the read.
    using Waiting = std::function<bool(std::uint64_t done, std::uint64_t total)>;
    // The same, told too whether the points are being put in order by X, which takes a while
    // for a large file out of order after all its bytes are dealt with.
    using StepWaiting = std::function<bool(std::uint64_t done, std::uint64_t total, bool sorting)>;

    // Reads the series data file of that name. A cancelled read keeps the points of the chunks
    // parsed from the start of the file without a gap, in order by X: a sort that they need
    // runs to its end, told to waiting as a step of its own, even when cancelled meanwhile.
    // Points whose sort does not fit in the memory left are sorted in runs that do, merged into
    // arrays on a disk; when no disk takes those either, it keeps none and fails with
    // std::bad_alloc.
    SeriesFileRead Read(const std::string& name, const Waiting& waiting = {});
    SeriesFileRead Read(const std::string& name, const StepWaiting& waiting);

    // Called as Waiting is, with the files and the bytes of them read so far.
    using BatchWaiting = std::function<bool(std::size_t filesDone, std::uint64_t bytesDone)>;
    // Reads small files side by side, each on one worker, each read as Read reads it. The reads
    // go from the first file up to the first that failed; when the user cancels, or waiting
    // throws, the first file not read fails with EAbort or what waiting threw (the last file,
    // its points kept, when all were read by then), and the files after it are not read.
    std::vector<SeriesFileRead> ReadSideBySide(const std::vector<std::string>& names, const BatchWaiting& waiting);

private:
    struct Workers;
    // Returns the size of the file opened, 0 when none was.
    std::uint64_t ReadFile(const std::string& name, const StepWaiting& waiting, SeriesFileRead& read);
    // Reads in one pass when given a second buffer for each thread (spares) and the file fits.
    void ReadOpenFile(const ReadOnlyFile& file, const StepWaiting& waiting, WorkerPool& pool, ChunkBuffer* buffers,
                      ChunkBuffer* spares, const LoadMemory& memory, SeriesFileRead& read);
    bool ReadInOnePass(ChunkedParse& parse, std::size_t room, std::uint64_t pointsAvailable, ChunkBuffer* spares,
                       std::vector<ChunkPoints>& chunks, SeriesFileRead& read);
    bool ReadInTwoPasses(ChunkedParse& parse, const LoadMemory& memory, std::vector<ChunkPoints>& chunks,
                         SeriesFileRead& read);
    // Sorts the points of a read, which fail with std::bad_alloc unless their sort fits in memory
    // or on a disk, to the end even when it is cancelled (as the read was before it) or then
    // with EAbort; points that a waiting function throwing left in no order go, what it threw
    // the failure.
    void SortRead(SeriesFileRead& read, bool cancelled, const LoadMemory& memory, const StepWaiting& waiting,
                  std::uint64_t size, WorkerPool& pool);
    // False when waiting asked to cancel while the points were sorted.
    bool Sort(PointArrays& points, const LoadMemory& memory, const StepWaiting& waiting, std::uint64_t size,
              WorkerPool& pool);
    static std::vector<SeriesFileRead> FirstUnread(std::vector<SeriesFileRead> reads, const std::vector<char>& done,
                                                   const std::exception_ptr& failure);

    SeriesReaderOptions options_;
    std::unique_ptr<Workers> workers_;
    std::chrono::steady_clock::time_point lastWaited_ = std::chrono::steady_clock::now();
};
