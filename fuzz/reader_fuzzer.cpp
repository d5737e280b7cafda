// Feeds arbitrary bytes to the program's readers and to the plain reference reader, and stops
// at the first difference in points (bit for bit), failure or message: the line-by-line reader,
// and the reader a load uses with a small chunk size and a few threads taken from the input, so
// that chunk boundaries fall everywhere, file by file (in one pass, and in two when the input
// leaves too little memory for one) and over the whole list as the command reads it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "program_reader.h"
#include "reader_comparison.h"
#include "reader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ProgramReader program;
    const std::string difference = DifferenceFromReference(program, DecodeReaderInput(data, size));
    if (!difference.empty()) {
        std::fputs(difference.c_str(), stderr);
        std::abort();
    }
    return 0;
}
