#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "reference_reader.h"

class SeriesReader;
struct SeriesReaderOptions;

// The program's reader and the line-by-line reader, fed from bytes: each content goes into a file of its own in a
// private temporary directory, and the files are read in turn as a load reads them, stopping at
// the first failure.
class ProgramReader {
public:
    ProgramReader();
    ~ProgramReader();
    ProgramReader(const ProgramReader&) = delete;
    ProgramReader& operator=(const ProgramReader&) = delete;

    // Through ReadSeriesFile: the points in file order.
    ReadOutcome Read(const std::vector<std::string>& contents, char separator);
    // Through the reader a load uses: each file's points in ascending X, equal X in file order.
    ReadOutcome Read(SeriesReader& reader, const std::vector<std::string>& contents, char separator);
    // Through the load of the whole list, as the command reads it: the same, with runs of files
    // of one chunk read side by side.
    ReadOutcome ReadList(const SeriesReaderOptions& options, const std::vector<std::string>& contents, char separator);

private:
    std::vector<std::string> write(const std::vector<std::string>& contents) const;

    std::filesystem::path directory_;
};

// The same readers on files already in place (a FIFO or a directory among them, say), named in
// the order a load reads them, with the process's decimal separator.
ReadOutcome ReadLineByLine(const std::vector<std::string>& names);
ReadOutcome ReadFiles(SeriesReader& reader, const std::vector<std::string>& names);
ReadOutcome ReadFileList(const SeriesReaderOptions& options, const std::vector<std::string>& names);

// The outcome with each file's points put in ascending X, equal X keeping their order: what the
// load's reader hands over.
ReadOutcome InXOrder(ReadOutcome outcome);
