#pragma once

#include <string>

class WorkerPool;

// The first touch of the storage of a load's points: arrays of two values a point written on
// every thread of a pool, each thread its own slices, in pages of the kind a policy names.
// Measured in a fresh child process, as a user pays it (the program starts, loads, shows): a
// process that touched such pages before gets them back from the kernel already zeroed.
//   program      the arrays the reader itself makes (ValueArray::Uninitialized)
//   4k           small pages only (MADV_NOHUGEPAGE)
//   2m           huge pages where granted (MADV_HUGEPAGE, 2 MiB aligned)
//   populate-4k  small pages, each thread prefaulting its slices with MADV_POPULATE_WRITE first
//   populate-2m  huge pages, prefaulted in the same way
//   hot          the program's arrays written a second time, their pages already there
extern const char* const kTouchPolicies[];

// Seconds to touch points points in files files by that policy, in a fresh process that runs
// this program again with the arguments TouchChildMain takes. Negative when it failed.
double FreshTouchSeconds(long points, int files, const std::string& policy);

// The child's side: when argv asks for a touch, measures it, prints the seconds and returns
// true.
bool TouchChildMain(int argc, char** argv);
