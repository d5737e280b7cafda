#pragma once

#include "series_reader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// Where a load of a list of files stands.
struct LoadProgress {
    const std::string& file; // the file in hand
    std::uint64_t done;      // bytes of all the files dealt with
    std::uint64_t total;     // bytes of all the files, as they were listed
    bool sorting;            // the file's points are being put in order by X
};

// The files of a load, read one after another with one reader, with the progress across them.
class SeriesLoad {
public:
    // Called as SeriesReader::Waiting is; returning false cancels the load.
    using Waiting = std::function<bool(const LoadProgress& progress)>;

    // Each file's size is taken here, once, for the progress.
    SeriesLoad(std::vector<std::string> names, Waiting waiting, SeriesReaderOptions options = {});

    // The next file's read, in the order of the list; the caller stops at the first that failed.
    // A run of small files is read side by side the first time one of them is asked for.
    SeriesFileRead ReadNext();

private:
    void ReadAhead();

    std::vector<std::string> names_;
    std::vector<std::uint64_t> sizes_;
    std::uint64_t total_ = 0;
    std::uint64_t before_ = 0; // the bytes of the files before the next one
    std::size_t next_ = 0;
    Waiting waiting_;
    std::size_t chunkSize_;
    SeriesReader reader_;
    std::deque<SeriesFileRead> ahead_; // the reads of the files from the next one on
};
