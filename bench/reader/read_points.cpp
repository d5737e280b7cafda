#include "line_by_line_reader.h"

#include <cstdio>
#include <exception>

// Reads one series data file and keeps no points: its peak memory is the reader's own.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    unsigned long long points = 0;
    double sum = 0;
    try {
        ReadSeriesFile(argv[1], [&](double x, double y) {
            ++points;
            sum += x + y;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%llu points, sum %g\n", points, sum);
    return 0;
}
