#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "reference_reader.h"

// The program's own reader, fed from bytes: each content goes into a file of its own in a private
// temporary directory, and the files are read in turn as a load reads them, stopping at the
// first failure.
class ProgramReader {
public:
    ProgramReader();
    ~ProgramReader();
    ProgramReader(const ProgramReader&) = delete;
    ProgramReader& operator=(const ProgramReader&) = delete;

    ReadOutcome Read(const std::vector<std::string>& contents, char separator);

private:
    std::filesystem::path directory_;
};
