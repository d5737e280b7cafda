// Feeds arbitrary bytes to the series file reader and to the plain reference reader, and stops
// at the first difference in points (bit for bit), failure or message.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "program_reader.h"
#include "reader_input.h"
#include "reference_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ProgramReader program;
    const ReaderInput input = DecodeReaderInput(data, size);
    const ReadOutcome expected = ReferenceRead(input.contents, input.separator);
    const ReadOutcome actual = program.Read(input.contents, input.separator);
    const std::string difference = OutcomeDifference(expected, actual);
    if (!difference.empty()) {
        std::fprintf(stderr, "The reader differs from the reference reader (separator '%c', %zu files):\n%s",
                     input.separator, input.contents.size(), difference.c_str());
        std::abort();
    }
    return 0;
}
