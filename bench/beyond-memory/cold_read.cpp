// Reads series files through the reader as a load does, in the way asked for, and prints the
// seconds it took and the points: the bench drops the page cache before it, to set the read
// of files from the disk against dd's.
//   memory  the memory left as the system tells it: one pass when every point fits
//   disk    as if 1 GB were left: two passes, the points on a disk-backed file with no name
#include "series_reader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "memory") != 0 && std::strcmp(argv[1], "disk") != 0)) {
        std::fprintf(stderr, "usage: %s memory|disk FILE...\n", argv[0]);
        return 2;
    }
    SeriesReaderOptions options;
    if (std::strcmp(argv[1], "disk") == 0)
        options.availableMemory = [] { return std::optional<std::uint64_t>(std::uint64_t{1} << 30); };
    SeriesReader reader(options);
    unsigned long long points = 0;
    // The points are kept to the end, as the program keeps them: freeing them is no part of it.
    std::vector<SeriesFileRead> reads;
    const auto start = std::chrono::steady_clock::now();
    for (int file = 2; file < argc; ++file) {
        SeriesFileRead& read = reads.emplace_back(reader.Read(argv[file]));
        if (read.failure) {
            try {
                std::rethrow_exception(read.failure);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", argv[file], e.what());
            } catch (...) {
                std::fprintf(stderr, "%s: failed\n", argv[file]);
            }
            return 1;
        }
        points += read.points.Count;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f s %llu points\n", took.count(), points);
    return 0;
}
