#pragma once

#include <cstddef>
#include <functional>

class WorkerPool;

// Called about every kWaitingInterval (waited_batch.h) while a sort waits for its workers; returning false cancels it.
using SortWaiting = std::function<bool()>;

// Sorts the points (x[i], y[i]) by X in the order of x_order_key.h, points with equal X keeping
// their order: the order a line series gives points added one at a time. Points in descending
// order are reversed, the others radix sorted, on the pool's workers. Without waiting the
// calling thread works too; with it, the calling thread only waits and calls it, and when it
// cancels the sort throws EAbort, leaving the points in no particular order, as it does when
// waiting throws. Needs 18 bytes a point of scratch memory for the time it runs, which goes back
// to the system in the background (see ValueArray::ReleaseInBackground); throws std::bad_alloc
// when that is not to be had, leaving the points as they were.
void SortPointsByX(double* x, double* y, std::size_t count, WorkerPool& pool, const SortWaiting& waiting = {});
