#pragma once

#include "sort_by_x.h"

#include <cstddef>

class WorkerPool;

// How a sort in runs splits its work: runs of at most points points each sorted in memory, then
// merged up to fanIn at a time.
struct SortRuns {
    std::size_t points = 1; // at least 1
    std::size_t fanIn = 2;  // at least 2
};

// Where the points sorted in runs ended up.
enum class SortedInto { Points, Spare };

// Sorts the count points (x[i], y[i]) into the order SortPointsByX gives, with the scratch memory
// of runs.points points at a time: each run of that many, from the first point on, is sorted in
// place by SortPointsByX, and then the runs are merged, runs.fanIn at a time, on equal X the
// earlier run's point first, back and forth between x, y and spareX, spareY (count values each)
// until one run is left. Each merge reads its runs and writes its output from start to end, so
// that arrays on a disk are read and written sequentially. Short runs are sorted on the calling
// thread alone, longer ones on the pool as SortPointsByX sorts, and the merges on the calling
// thread. Waiting is called about every kWaitingInterval (waited_batch.h) throughout; when it
// cancels, or SortPointsByX throws, the sort throws as SortPointsByX does, leaving the points in
// no particular order.
SortedInto SortPointsByXInRuns(double* x, double* y, double* spareX, double* spareY, std::size_t count,
                               SortRuns runs, WorkerPool& pool, const SortWaiting& waiting = {});
