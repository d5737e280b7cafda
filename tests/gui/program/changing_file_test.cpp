#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "menu_positions.h"
#include "program_window.h"
#include "scratch_directory.h"

namespace {

constexpr int kLines = 100000;
constexpr int kLoads = 20;

// Lines "k k" for k from 0. While another process cuts the file and writes it back, or while it
// grows, every byte a reader can find at an offset is this text's byte there, so what a load
// sees is one of its prefixes.
std::string CountingLines()
{
    std::string text;
    for (int k = 0; k < kLines; ++k)
        text += std::to_string(k) + " " + std::to_string(k) + "\n";
    return text;
}

bool IsWholeNumber(double value, int number)
{
    return value == static_cast<double>(number);
}

// Empty when the window shows what loading some prefix of the counting lines gives: the whole
// lines before the cut, then, for a cut inside a line, a point whose Y is cut short or the box for
// an empty text (a cut before or just after the space).
std::string IllegalResult(const WindowState& shown)
{
    if (shown.series.size() != 1 || shown.menus.size() != 2 || shown.menus[1].entries.size() != 1)
        return "not one series and one file item";
    const auto& points = shown.series[0].points;
    const int n = static_cast<int>(points.size());
    for (int k = 0; k + 1 < n; ++k)
        if (!IsWholeNumber(points[k].first, k) || !IsWholeNumber(points[k].second, k))
            return "point " + std::to_string(k) + " is not (k, k)";
    const bool lastWhole = n == 0 || IsWholeNumber(points[n - 1].second, n - 1);
    if (n > 0) {
        const std::string y = std::to_string(static_cast<long long>(points[n - 1].second));
        const std::string full = std::to_string(n - 1);
        const bool cutShort = IsWholeNumber(points[n - 1].second, std::stoi(y)) && full.starts_with(y);
        if (!IsWholeNumber(points[n - 1].first, n - 1) || !cutShort)
            return "last point is no cut of line " + full;
    }
    const bool loadOffered = shown.menus[0].entries.at(kLoadSeries).enabled;
    if (shown.boxes.empty())
        return loadOffered ? "the load did not complete, without a box" : "";
    if (shown.boxes.size() != 1 || shown.boxes[0].text != "'' is not a valid floating point value.")
        return "box \"" + shown.boxes[0].text + "\"";
    if (!lastWhole)
        return "a box after a point cut short";
    return loadOffered ? "" : "a box after a completed load";
}

// The points' count, the last two points and the boxes.
std::string Summary(const WindowState& shown)
{
    std::ostringstream out;
    const auto& points = shown.series.empty() ? std::vector<std::pair<double, double>>{}
                                              : shown.series[0].points;
    out << points.size() << " points";
    for (std::size_t i = points.size() > 2 ? points.size() - 2 : 0; i < points.size(); ++i)
        out << " (" << points[i].first << ", " << points[i].second << ")";
    for (const BoxState& box : shown.boxes)
        out << ", box \"" << box.text << "\"";
    return out.str();
}

enum class Change {
    CutAndRestore,  // cut at a random length and written back to the whole text, again and again
    Grow,           // written from empty in pieces of random length, again and again
};

// Changes the file on a thread of its own for its lifetime.
class FileChanger {
public:
    FileChanger(const std::string& name, const std::string& text, Change change)
        : descriptor_(::open(name.c_str(), O_WRONLY | O_CLOEXEC)), text_(text), change_(change),
          thread_([this] { run(); })
    {
    }
    ~FileChanger()
    {
        stop_ = true;
        thread_.join();
        ::close(descriptor_);
    }
    FileChanger(const FileChanger&) = delete;
    FileChanger& operator=(const FileChanger&) = delete;

private:
    void run()
    {
        std::mt19937 random(11);
        std::uniform_int_distribution<std::size_t> length(0, text_.size());
        while (!stop_) {
            if (change_ == Change::CutAndRestore) {
                const std::size_t cut = length(random);
                cut_to(cut);
                write(cut, text_.size());
            } else {
                cut_to(0);
                for (std::size_t done = 0; done < text_.size() && !stop_;) {
                    const std::size_t next = std::min(text_.size(), done + length(random) / 16 + 1);
                    write(done, next);
                    done = next;
                }
            }
        }
    }
    void cut_to(std::size_t length)
    {
        if (::ftruncate(descriptor_, static_cast<off_t>(length)) != 0)
            ADD_FAILURE() << "the file could not be cut";
    }
    void write(std::size_t from, std::size_t to)
    {
        while (from < to) {
            const ssize_t written = ::pwrite(descriptor_, text_.data() + from, to - from,
                                             static_cast<off_t>(from));
            if (written <= 0)
                return;
            from += static_cast<std::size_t>(written);
        }
    }

    int descriptor_;
    const std::string& text_;
    Change change_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

void PrintTo(Change change, std::ostream* out)
{
    *out << (change == Change::CutAndRestore ? "CutAndWrittenBack" : "Growing");
}

class ChangingFiles : public ::testing::TestWithParam<Change> {
protected:
    static void SetUpTestSuite() { InitializeProgramTests(); }
};

TEST_P(ChangingFiles, LoadWhileTheFileChangesGivesWhatSomePrefixOfItGives)
{
    ScratchDirectory directory;
    const std::string text = CountingLines();
    ScratchDirectory::WriteFile("s1.dat", GetParam() == Change::CutAndRestore ? text : "");
    ProgramWindow window;
    FileChanger changer("s1.dat", text, GetParam());
    for (int load = 0; load < kLoads; ++load) {
        ASSERT_TRUE(window.Choose(kFileMenu, kLoadSeries));
        const WindowState shown = window.State();
        const std::string illegal = IllegalResult(shown);
        ASSERT_EQ(illegal, "") << "load " << load << ": " << Summary(shown);
        if (!shown.menus[0].entries[kLoadSeries].enabled) {
            ASSERT_TRUE(window.Choose(kFileMenu, kFreeAllSeries));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangingFiles,
                         ::testing::Values(Change::CutAndRestore, Change::Grow));

}  // namespace
