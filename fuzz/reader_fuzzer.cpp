// Feeds arbitrary bytes to the program's readers and to the plain reference reader, and stops
// at the first difference in points (bit for bit), failure or message: ReadSeriesFile, and the
// reader a load uses with a small chunk size and a few threads taken from the input, so that
// chunk boundaries fall everywhere, file by file and over the whole list as the command reads it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "program_reader.h"
#include "reader_input.h"
#include "reference_reader.h"
#include "series_load.h"

namespace {

void Compare(const char* reader, const ReaderInput& input, const ReadOutcome& expected, const ReadOutcome& actual)
{
    const std::string difference = OutcomeDifference(expected, actual);
    if (difference.empty())
        return;
    std::fprintf(stderr,
                 "%s differs from the reference reader (separator '%c', %zu files, chunks of %zu bytes, "
                 "%u threads):\n%s",
                 reader, input.separator, input.contents.size(), input.chunkSize, input.threads,
                 difference.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ProgramReader program;
    const ReaderInput input = DecodeReaderInput(data, size);
    const ReadOutcome expected = ReferenceRead(input.contents, input.separator);
    Compare("ReadSeriesFile", input, expected, program.Read(input.contents, input.separator));

    SeriesReader reader({input.chunkSize, input.threads, {}});
    Compare("SeriesReader", input, InXOrder(expected), program.Read(reader, input.contents, input.separator));
    Compare("SeriesLoad", input, InXOrder(expected),
            program.ReadList({input.chunkSize, input.threads, {}}, input.contents, input.separator));
    return 0;
}
