/*
 * Writes byte contents to numbered files in a private directory, sets the decimal separator for
 * the length of the read, and runs one of three readers over the names. The two readers that
 * return whole arrays pass through Add, which also checks what the arrays claim about themselves;
 * the line-by-line one fills the outcome straight from its callback. Fail turns a reader's
 * exception into a kind and a message, so that outcomes can be compared as values.
 */
#include "program_reader.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <new>
#include <stdexcept>

#include "decimal_separator.h"
#include "line_by_line_reader.h"
#include "series_load.h"
#include "sysutils.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a reader opens the file. Binary mode keeps CR and LF as given.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets the outcome's failure from what a reader threw.
void Fail(ReadOutcome& outcome, const std::exception_ptr& failure)
{
    // Handlers are tried in order, so std::exception stands last and takes only what the three
    // before it did not.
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
    // Tested before the count, so an empty file has to claim ascending order too.
    if (!points.Ascending)
        return "the points are not said to ascend in X";
    // With no points, min_element and max_element below would return the end pointer, which must
    // not be dereferenced.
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
    // mkdtemp replaces the X's in place, so afterwards pattern holds the name of the directory
    // made.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory at " + pattern);
    directory_ = pattern;
}

ProgramReader::~ProgramReader()
{
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::string> ProgramReader::write(const std::vector<std::string>& contents) const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Numbered from 1, so the second content becomes s2.dat. A later call reuses the same
        // names and replaces what they held.
        names.push_back((directory_ / std::string("s").append(std::to_string(i + 1)).append(".dat")).string());
        WriteFile(names.back(), contents[i]);
    }
    return names;
}

namespace {

// Adds one file's read to the outcome; false when the reading stops there.
bool Add(ReadOutcome& outcome, const SeriesFileRead& read)
{
    // The points are copied before any check, so a file that fails still has its entry, with the
    // points it delivered.
    std::vector<Point>& points = outcome.files.emplace_back();
    for (std::size_t i = 0; i < read.points.Count; ++i)
        points.push_back({read.points.X.data()[i], read.points.Y.data()[i]});
    // An inconsistency is reported ahead of the read's own failure, which it then hides.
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

ReadOutcome ProgramReader::Read(const std::vector<std::string>& contents, char separator)
{
    const std::vector<std::string> names = write(contents);
    // The object needs its name: it lasts until the read has returned, where a temporary would be
    // gone before the read began.
    const ScopedDecimalSeparator use(separator);
    return ReadLineByLine(names);
}

ReadOutcome ProgramReader::Read(SeriesReader& reader, const std::vector<std::string>& contents, char separator)
{
    const std::vector<std::string> names = write(contents);
    const ScopedDecimalSeparator use(separator);
    return ReadFiles(reader, names);
}

ReadOutcome ProgramReader::ReadList(const SeriesReaderOptions& options, const std::vector<std::string>& contents,
                                    char separator)
{
    const std::vector<std::string> names = write(contents);
    const ScopedDecimalSeparator use(separator);
    return ReadFileList(options, names);
}

ReadOutcome ReadLineByLine(const std::vector<std::string>& names)
{
    ReadOutcome outcome;
    try {
        for (const std::string& name : names) {
            // Added before the read, so the callback has a list to fill and a file that cannot be
            // opened still counts as an empty entry.
            outcome.files.emplace_back();
            ReadSeriesFile(name, [&outcome](double x, double y) { outcome.files.back().push_back({x, y}); });
        }
    } catch (...) {
        Fail(outcome, std::current_exception());
    }
    return outcome;
}

ReadOutcome ReadFiles(SeriesReader& reader, const std::vector<std::string>& names)
{
    ReadOutcome outcome;
    for (const std::string& name : names)
        if (!Add(outcome, reader.Read(name)))
            break;
    return outcome;
}

ReadOutcome ReadFileList(const SeriesReaderOptions& options, const std::vector<std::string>& names)
{
    ReadOutcome outcome;
    SeriesLoad load(names, {}, options);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!Add(outcome, load.ReadNext()))
            break;
    return outcome;
}

ReadOutcome InXOrder(ReadOutcome outcome)
{
    // The sort must be stable to keep equal X in file order: (2,1), (1,5), (2,0) becomes (1,5),
    // (2,1), (2,0).
    for (std::vector<Point>& points : outcome.files)
        std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    return outcome;
}
