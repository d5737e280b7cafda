/*
 * Writes reproducible test data line by line, with X in steps of 0.001 and Y alternating in sign,
 * and adds up the bytes as it goes.
 */
#include "series_text.h"

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

std::size_t WriteSeriesText(const std::string& path, std::size_t lines, SeriesFormat format)
{
    // Binary mode keeps each line feed one byte, so the sum of fprintf's results matches the file.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                               std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    const char* const pattern = format == SeriesFormat::General ? "%.10g %.10g\n" : "%.6f %.6f\n";
    std::mt19937_64 random(42);
    // A ten-digit integer over a million: four digits before the point and six after it.
    std::uniform_int_distribution<long long> digits(1'000'000'000, 9'999'999'999);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        const double x = 0.001 * static_cast<double>(i);
        const double y = static_cast<double>(digits(random)) / 1e6 * (i % 2 ? -1 : 1);
        bytes += static_cast<std::size_t>(std::fprintf(file.get(), pattern, x, y));
    }
    return bytes;
}
