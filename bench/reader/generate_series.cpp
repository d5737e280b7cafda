/*
 * Turns a path, a line count and an optional format name from the command line into one call of
 * WriteSeriesText and prints the size it returns.
 */
#include "series_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Writes a generated series data file: generate_series FILE LINES [general|fixed].
int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE LINES [general|fixed]\n", argv[0]);
        return 2;
    }
    // Any fourth argument other than "fixed", like none at all, selects General.
    const bool fixed = argc == 4 && std::string(argv[3]) == "fixed";
    const std::size_t bytes = WriteSeriesText(argv[1], std::strtoull(argv[2], nullptr, 10),
                                              fixed ? SeriesFormat::Fixed : SeriesFormat::General);
    std::printf("%zu bytes\n", bytes);
    return 0;
}
