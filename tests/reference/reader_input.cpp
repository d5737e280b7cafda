/*
 * Turns any byte string into a valid reader input: header bits become settings, and the body is
 * split into one to three contents that together hold each of its bytes once, in order.
 */
#include "reader_input.h"

#include <algorithm>

ReaderInput DecodeReaderInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t header[ReaderInput::kHeaderSize] = {};
    std::copy_n(data, std::min(size, ReaderInput::kHeaderSize), header);
    const std::size_t bodySize = size > ReaderInput::kHeaderSize ? size - ReaderInput::kHeaderSize : 0;
    const char* const body = reinterpret_cast<const char*>(data) + (size - bodySize);

    ReaderInput input;
    input.separator = header[0] & 1 ? ',' : '.';
    input.chunkSize = std::size_t{header[1]} + 1;
    input.threads = ((header[0] >> 3) & 3u) + 1;
    input.twoPasses = (header[0] >> 5) & 1u;
    const std::size_t files = std::min<std::size_t>(3, std::size_t{(header[0] >> 1) & 3u} + 1);
    // With a body of 100 bytes, header bytes 128 and 64 give cuts 50 and 25; sorted, they make
    // three files of 25, 25 and 50 bytes.
    std::size_t cuts[] = {bodySize * header[2] / 256, bodySize * header[3] / 256};
    std::sort(std::begin(cuts), std::end(cuts));
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < files; ++i) {
        input.contents.emplace_back(body + start, cuts[i] - start);
        start = cuts[i];
    }
    input.contents.emplace_back(body + start, bodySize - start);
    return input;
}
