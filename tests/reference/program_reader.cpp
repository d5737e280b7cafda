#include "program_reader.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <new>
#include <stdexcept>

#include "series_file.h"
#include "series_load.h"
#include "sysutils.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Restores the process's decimal separator when the reading is over, however it ended.
class SeparatorFor {
public:
    explicit SeparatorFor(char separator) : previous_(FormatSettings.DecimalSeparator)
    {
        FormatSettings.DecimalSeparator = separator;
    }
    ~SeparatorFor() { FormatSettings.DecimalSeparator = previous_; }
    SeparatorFor(const SeparatorFor&) = delete;
    SeparatorFor& operator=(const SeparatorFor&) = delete;

private:
    char previous_;
};

// Sets the outcome's failure from what a reader threw.
void Fail(ReadOutcome& outcome, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EConvertError& e) {
        outcome.failure = ReadFailure::Convert;
        outcome.message = e.Message();
    } catch (const EOverflow& e) {
        outcome.failure = ReadFailure::Overflow;
        outcome.message = e.Message();
    } catch (const EFOpenError& e) {
        outcome.failure = ReadFailure::Open;
        outcome.message = e.Message();
    } catch (const std::exception& e) {
        outcome.failure = ReadFailure::Other;
        outcome.message = e.what();
    }
}

// Empty when what the arrays say of themselves holds for their points, else what does not.
std::string Inconsistency(const PointArrays& points)
{
    const double* x = points.X.data();
    const double* y = points.Y.data();
    if (points.Count == 0)
        return {};
    if (points.Ascending && !std::is_sorted(x, x + points.Count))
        return "the points are said to ascend in X but do not";
    if (points.YMinimum != *std::min_element(y, y + points.Count) ||
        points.YMaximum != *std::max_element(y, y + points.Count))
        return "the lowest or highest Y given is not that of the points";
    return {};
}

}  // namespace

ProgramReader::ProgramReader()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "seriesplot-reader-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory at " + pattern);
    directory_ = pattern;
}

ProgramReader::~ProgramReader()
{
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::string> ProgramReader::write(const std::vector<std::string>& contents) const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        names.push_back((directory_ / std::string("s").append(std::to_string(i + 1)).append(".dat")).string());
        WriteFile(names.back(), contents[i]);
    }
    return names;
}

ReadOutcome ProgramReader::Read(const std::vector<std::string>& contents, char separator)
{
    const std::vector<std::string> names = write(contents);
    const SeparatorFor use(separator);
    ReadOutcome outcome;
    try {
        for (const std::string& name : names) {
            outcome.files.emplace_back();
            ReadSeriesFile(name, [&outcome](double x, double y) { outcome.files.back().emplace_back(x, y); });
        }
    } catch (...) {
        Fail(outcome, std::current_exception());
    }
    return outcome;
}

namespace {

// Adds one file's read to the outcome; false when the reading stops there.
bool Add(ReadOutcome& outcome, const SeriesFileRead& read)
{
    std::vector<Point>& points = outcome.files.emplace_back();
    for (std::size_t i = 0; i < read.points.Count; ++i)
        points.emplace_back(read.points.X.data()[i], read.points.Y.data()[i]);
    if (const std::string problem = Inconsistency(read.points); !problem.empty()) {
        outcome.failure = ReadFailure::Other;
        outcome.message = problem;
        return false;
    }
    if (read.failure) {
        Fail(outcome, read.failure);
        return false;
    }
    return true;
}

}  // namespace

ReadOutcome ProgramReader::Read(SeriesReader& reader, const std::vector<std::string>& contents, char separator)
{
    const std::vector<std::string> names = write(contents);
    const SeparatorFor use(separator);
    ReadOutcome outcome;
    for (const std::string& name : names)
        if (!Add(outcome, reader.Read(name)))
            break;
    return outcome;
}

ReadOutcome ProgramReader::ReadList(const SeriesReaderOptions& options, const std::vector<std::string>& contents,
                                    char separator)
{
    const std::vector<std::string> names = write(contents);
    const SeparatorFor use(separator);
    ReadOutcome outcome;
    SeriesLoad load(names, {}, options);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!Add(outcome, load.ReadNext()))
            break;
    return outcome;
}

ReadOutcome InXOrder(ReadOutcome outcome)
{
    for (std::vector<Point>& points : outcome.files)
        std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.first < b.first; });
    return outcome;
}
