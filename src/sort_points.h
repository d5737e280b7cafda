#pragma once

#include <cstddef>

class WorkerPool;

// Sorts the points (x[i], y[i]) by X on the pool's workers, points with equal X keeping their
// order: the order a line series gives points added one at a time (-0 and 0 count as equal).
// Needs 18 bytes a point of scratch memory for the time it runs; throws std::bad_alloc when
// that is not to be had, leaving the points as they were.
void SortPointsByX(double* x, double* y, std::size_t count, WorkerPool& pool);
