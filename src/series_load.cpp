/*
 * Reads a list of files in order and reports progress as one byte count over them all. Sizes are
 * taken up front; each ReadNext call then hands out one result, from the queue that ReadAhead
 * fills with a run of small files, or by a direct read when that queue stays empty.
 */
#include "series_load.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include <sys/stat.h>

namespace {

// A missing or non-regular file counts as zero bytes of progress but is still passed to the
// reader.
std::uint64_t FileSize(const std::string& name)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace

// chunkSize_ is declared before reader_, so it is copied before options is moved from.
SeriesLoad::SeriesLoad(std::vector<std::string> names, Waiting waiting, SeriesReaderOptions options)
    : names_(std::move(names)), waiting_(std::move(waiting)), chunkSize_(options.chunkSize),
      reader_(std::move(options))
{
    for (const std::string& name : names_)
        sizes_.push_back(FileSize(name));
    total_ = std::accumulate(sizes_.begin(), sizes_.end(), std::uint64_t{0});
}

SeriesFileRead SeriesLoad::ReadNext()
{
    if (ahead_.empty())
        ReadAhead();
    const std::size_t file = next_++;
    const std::uint64_t size = sizes_[file];
    SeriesFileRead read;
    if (!ahead_.empty()) {
        read = std::move(ahead_.front());
        ahead_.pop_front();
    } else {
        const std::string& name = names_[file];
        // A file that grew since it was sized is capped here, so done never passes total_.
        read = reader_.Read(name, [&](std::uint64_t done, std::uint64_t, bool sorting) {
            return !waiting_ || waiting_({name, before_ + std::min(done, size), total_, sorting});
        });
    }
    before_ += size;
    return read;
}

// A file of a few chunks gains less from the workers than it pays in waiting for them: a run of
// such files is read side by side instead, each on one thread, as many bytes at a time as keep
// the progress moving.
void SeriesLoad::ReadAhead()
{
    constexpr std::uint64_t kBatchBytes = std::uint64_t{64} << 20;
    constexpr std::uint64_t kChunksOfASmallFile = 4;
    std::size_t end = next_;
    std::uint64_t bytes = 0;
    // With the default 256 KiB chunks, files up to 1 MiB qualify; the last one added may carry the
    // batch past 64 MiB.
    while (end < names_.size() && sizes_[end] <= kChunksOfASmallFile * chunkSize_ && bytes < kBatchBytes)
        bytes += sizes_[end++];
    if (end - next_ < 2)
        return;
    const std::vector<std::string> batch(names_.begin() + static_cast<std::ptrdiff_t>(next_),
                                         names_.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<SeriesFileRead> reads =
        reader_.ReadSideBySide(batch, [&](std::size_t filesDone, std::uint64_t bytesDone) {
            // filesDone can equal batch.size(), one past the last name.
            const std::string& name = batch[std::min(filesDone, batch.size() - 1)];
            return !waiting_ || waiting_({name, before_ + std::min(bytesDone, bytes), total_, false});
        });
    // After a failure there are fewer reads than names in the batch, the failed one last.
    ahead_.assign(std::make_move_iterator(reads.begin()), std::make_move_iterator(reads.end()));
}
