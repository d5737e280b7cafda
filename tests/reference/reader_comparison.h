#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "program_reader.h"
#include "reader_input.h"
#include "reference_reader.h"

// The least memory left in which a load takes count points of bytesEach bytes each.
std::uint64_t LeastMemoryFor(std::uint64_t count, std::uint64_t bytesEach);
// The least memory left in which a load takes count points on a disk: what they keep in memory.
std::uint64_t LeastMemoryOnDiskFor(std::uint64_t count);

// The memory left that sends every file of the input to a read in two passes: just below the
// room that a read in one pass takes for the smallest of them. None when that little memory
// would change the outcome: a file with more lines than it holds, or points out of order whose
// sort does not fit in it.
std::optional<std::uint64_t> MemoryForTwoPasses(const ReaderInput& input, const ReadOutcome& expected);

// Reads a reader fuzz input with the plain reference reader and with each of the program's ways
// of reading it: the line-by-line reader, the reader a load uses at the input's chunk size and
// threads (file by file, and left too little memory for one pass when the input asks), and the
// load of the whole list. Empty when all agree, points bit for bit, failure and message; else
// the first difference, named after the reader that made it.
std::string DifferenceFromReference(ProgramReader& program, const ReaderInput& input);
