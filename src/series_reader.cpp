#include "series_reader.h"

#include "available_memory.h"
#include "read_only_file.h"
#include "series_chunk.h"
#include "sort_points.h"
#include "sysutils.h"
#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <vector>

#include <sys/stat.h>

std::uint64_t SeriesFileSize(const std::string& name)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

struct SeriesReader::Workers {
    explicit Workers(unsigned threads) : pool(threads), buffers(pool.Size()) {}

    WorkerPool pool;
    // One scratch buffer for each worker's chunk.
    std::vector<ChunkBuffer> buffers;
};

namespace {

constexpr auto kWaitingInterval = std::chrono::milliseconds(30);
constexpr std::uint64_t kBytesPerPoint = 2 * sizeof(double);

// The state of one file's read that the workers share.
struct FileRead {
    const ReadOnlyFile& file;
    std::uint64_t chunkSize;
    std::uint64_t size;
    std::size_t chunks;
    std::atomic<std::uint64_t> textEnd;
    std::atomic<std::uint64_t> bytesCounted{0};
    std::atomic<std::uint64_t> bytesParsed{0};

    FileRead(const ReadOnlyFile& f, std::uint64_t chunk)
        : file(f), chunkSize(chunk), size(f.Size()),
          chunks(static_cast<std::size_t>((size + chunk - 1) / chunk)), textEnd(size)
    {
    }

    std::uint64_t Begin(std::size_t chunk) const { return chunk * chunkSize; }
    std::uint64_t End(std::size_t chunk) const { return std::min(size, Begin(chunk) + chunkSize); }
    std::uint64_t Done() const { return (bytesCounted.load() + bytesParsed.load()) / 2; }

    void EndTextAt(std::uint64_t position)
    {
        std::uint64_t current = textEnd.load();
        while (position < current && !textEnd.compare_exchange_weak(current, position)) {
        }
    }
};

// Runs the batch to its end while the caller's thread tells the user where the read stands.
// False when the user cancelled: the batch was then stopped where it stood.
bool RunWaiting(WorkerPool& pool, std::size_t count, WorkerPool::Task task, const FileRead& read,
                const SeriesReader::Waiting& waiting)
{
    pool.Start(count, std::move(task));
    while (!pool.WaitFor(kWaitingInterval)) {
        if (waiting && !waiting(read.Done(), read.size)) {
            pool.StopAt(0);
            pool.Wait();
            return false;
        }
    }
    return true;
}

std::uint64_t AvailableBytes(const SeriesReaderOptions& options)
{
    const std::optional<std::uint64_t> available =
        options.availableMemory ? options.availableMemory() : AvailableMemory();
    return available.value_or(UINT64_MAX);
}

// The points of the chunks that agree with the count from the start of the file on, with the
// first failure among them; a chunk that failed or stopped short ends them.
void Gather(std::vector<ChunkPoints>& chunks, SeriesFileRead& read)
{
    PointArrays& points = read.points;
    double lastX = 0;
    for (const ChunkPoints& chunk : chunks) {
        if (chunk.count > 0) {
            points.Ascending = points.Ascending && chunk.ascending && !(points.Count > 0 && chunk.x[0] < lastX);
            points.YMinimum = points.Count == 0 ? chunk.yMinimum : std::min(points.YMinimum, chunk.yMinimum);
            points.YMaximum = points.Count == 0 ? chunk.yMaximum : std::max(points.YMaximum, chunk.yMaximum);
            lastX = chunk.x[chunk.count - 1];
            points.Count += chunk.count;
        }
        if (!chunk.complete) {
            read.failure = chunk.failure;
            return;
        }
    }
}

}

SeriesReader::SeriesReader(SeriesReaderOptions options) : options_(std::move(options)) {}

SeriesReader::~SeriesReader() = default;

SeriesFileRead SeriesReader::Read(const std::string& name, const Waiting& waiting)
{
    SeriesFileRead read;
    try {
        ReadFile(name, waiting, read);
    } catch (...) {
        read.failure = std::current_exception();
    }
    return read;
}

void SeriesReader::ReadFile(const std::string& name, const Waiting& waiting, SeriesFileRead& read)
{
    const ReadOnlyFile file(name);
    if (!workers_)
        workers_ = std::make_unique<Workers>(options_.threads);
    WorkerPool& pool = workers_->pool;
    FileRead state(file, std::max<std::size_t>(1, options_.chunkSize));

    // Counting: the chunks are taken in order, and none is read past the one where the text ends.
    std::vector<std::size_t> counts(state.chunks);
    std::vector<std::exception_ptr> countFailures(state.chunks);
    const bool counted = RunWaiting(pool, state.chunks, [&](std::size_t chunk, unsigned worker) {
        try {
            const ChunkLines lines =
                CountChunkLines(file, state.Begin(chunk), state.End(chunk), workers_->buffers[worker]);
            counts[chunk] = lines.count;
            if (lines.textEnd != UINT64_MAX) {
                state.EndTextAt(lines.textEnd);
                pool.StopAt(chunk + 1);
            }
        } catch (...) {
            countFailures[chunk] = std::current_exception();
            pool.StopAt(chunk + 1);
        }
        state.bytesCounted += state.End(chunk) - state.Begin(chunk);
    }, state, waiting);
    if (!counted)
        throw EAbort();

    const std::uint64_t textEnd = state.textEnd.load();
    std::size_t chunks = 0;
    std::size_t lines = 0;
    for (; chunks < state.chunks && state.Begin(chunks) < textEnd; ++chunks) {
        if (countFailures[chunks])
            std::rethrow_exception(countFailures[chunks]);
        lines += counts[chunks];
    }
    if (lines == 0)
        return;
    if (lines > AvailableBytes(options_) / kBytesPerPoint)
        throw std::bad_alloc();
    read.points.X = HugePageArray(lines);
    read.points.Y = HugePageArray(lines);

    // Parsing: each chunk's points go where the lines before it end.
    std::vector<ChunkPoints> points(chunks);
    for (std::size_t chunk = 0, first = 0; chunk < chunks; first += counts[chunk++]) {
        points[chunk].x = read.points.X.data() + first;
        points[chunk].y = read.points.Y.data() + first;
        points[chunk].counted = counts[chunk];
    }
    const char separator = FormatSettings.DecimalSeparator;
    const bool parsed = RunWaiting(pool, chunks, [&](std::size_t chunk, unsigned worker) {
        try {
            ParseChunk(file, state.Begin(chunk), state.End(chunk), textEnd, separator,
                       workers_->buffers[worker], points[chunk]);
        } catch (...) {
            points[chunk].failure = std::current_exception();
        }
        // Nothing after a chunk that stopped short counts.
        if (!points[chunk].complete)
            pool.StopAt(chunk + 1);
        state.bytesParsed += state.End(chunk) - state.Begin(chunk);
    }, state, waiting);

    Gather(points, read);
    if (!parsed && !read.failure)
        read.failure = std::make_exception_ptr(EAbort());
    if (!read.points.Ascending)
        SortPointsByX(read.points.X.data(), read.points.Y.data(), read.points.Count, pool);
    read.points.Ascending = true;
}
