#include "program_reader.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "series_file.h"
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

ReadOutcome ProgramReader::Read(const std::vector<std::string>& contents, char separator)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        names.push_back((directory_ / ("s" + std::to_string(i + 1) + ".dat")).string());
        WriteFile(names.back(), contents[i]);
    }
    const SeparatorFor use(separator);
    ReadOutcome outcome;
    try {
        for (const std::string& name : names) {
            outcome.files.emplace_back();
            ReadSeriesFile(name, [&outcome](double x, double y) { outcome.files.back().emplace_back(x, y); });
        }
    } catch (const EConvertError& e) {
        outcome = {outcome.files, ReadFailure::Convert, e.Message()};
    } catch (const EOverflow& e) {
        outcome = {outcome.files, ReadFailure::Overflow, e.Message()};
    } catch (const EFOpenError& e) {
        outcome = {outcome.files, ReadFailure::Open, e.Message()};
    }
    return outcome;
}
