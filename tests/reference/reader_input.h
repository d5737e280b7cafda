#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A reader fuzz input: a header of kHeaderSize bytes, then the bytes of up to three series data
// files one after another. Header byte 0 picks the separator (bit 0: a comma, else a full stop)
// and the number of files (bits 1 and 2: one more than their value, at most three), and the
// parallel reader's threads (bits 3 and 4: one more than their value), and whether it is read
// again with too little memory left for a read in one pass (bit 5); byte 1 is its chunk size
// less one; bytes 2 and 3 say where the files are cut apart, in 256ths of the bytes after the
// header. A shorter input reads as zeros.
struct ReaderInput {
    static constexpr std::size_t kHeaderSize = 4;

    char separator = '.';
    std::size_t chunkSize = 1;
    unsigned threads = 1;
    bool twoPasses = false;
    std::vector<std::string> contents;
};

ReaderInput DecodeReaderInput(const std::uint8_t* data, std::size_t size);
