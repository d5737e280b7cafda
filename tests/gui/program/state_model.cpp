/*
 * Predicts the window from the commands given so far. The command methods change the series, the
 * Diagram items and which File command is offered, and queue any boxes; Expected turns all that
 * into a WindowState and empties the queue. The model does not check that a command is offered, so
 * callers ask LoadOffered, FreeOffered or FileItems first.
 */
#include "state_model.h"

#include <algorithm>
#include <array>
#include <set>

std::vector<std::string> WithAccelerators(const std::vector<std::string>& captions)
{
    // Shared by all captions of the level, so order matters: "s.dat", "s1.dat", "S3.DAT" become
    // "&s.dat", "s&1.dat", "S&3.DAT". A caption whose letters and digits are all taken stays
    // unmarked.
    std::set<char> taken;
    std::vector<std::string> marked;
    for (std::string caption : captions) {
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const char c = caption[i];
            const bool letterOrDigit =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (letterOrDigit && taken.insert(folded).second) {
                caption.insert(caption.begin() + static_cast<std::ptrdiff_t>(i), '&');
                break;
            }
        }
        marked.push_back(caption);
    }
    return marked;
}

TColor PaletteColour(std::size_t position)
{
    static constexpr std::array<TColor, 16> kPalette = {
        clRed,  clGreen, clYellow, clBlue,   clWhite, clGray,  clFuchsia, clTeal,
        clNavy, clMaroon, clLime,  clOlive, clPurple, clSilver, clAqua,   clBlack};
    // Colours do not wrap round: position 15 is clBlack, and 16 and every later one clRed.
    return position < kPalette.size() ? kPalette[position] : clRed;
}

StateModel::StateModel(std::string title) : title_(std::move(title))
{
    // The layout's series: red, shown, no points.
    series_.push_back({{}, true, clRed});
}

void StateModel::LoadSeries(const std::vector<ListedFile>& listing)
{
    // Finding no file leaves the series, the Diagram menu and the offered commands as they were.
    if (listing.empty()) {
        boxes_.push_back({title_, "File not found", BoxIcon::None});
        return;
    }
    diagram_.emplace();
    // The load builds a new Diagram menu, whose items have no markers until it is opened in turn.
    diagramOpened_ = false;
    series_.clear();
    for (const ListedFile& file : listing) {
        diagram_->push_back({file.name, true});
        Series series{file.outcome.points, true, PaletteColour(series_.size())};
        // Stable, so points of equal X keep their file order: (2,1) (1,5) (2,0) becomes (1,5)
        // (2,1) (2,0).
        std::stable_sort(series.points.begin(), series.points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        series_.push_back(std::move(series));
        // The failing file keeps its menu item and the points read before the error. Returning
        // here skips the later files and leaves Load Series offered: if the second of three files
        // fails, two series and two items remain.
        if (!file.outcome.error.empty()) {
            boxes_.push_back({title_, file.outcome.error, BoxIcon::Stop});
            return;
        }
    }
    loadOffered_ = false;
}

void StateModel::FreeAllSeries()
{
    series_.clear();
    diagram_.reset();
    loadOffered_ = true;
}

void StateModel::ToggleSeries(int j)
{
    const auto position = static_cast<std::size_t>(j);
    // LoadSeries adds to series_ and diagram_ in step, so one index serves both. There must be a
    // Diagram menu: at() checks the index, but nothing checks diagram_ itself.
    series_.at(position).active = !series_.at(position).active;
    diagram_->at(position).checked = !diagram_->at(position).checked;
}

WindowState StateModel::Expected()
{
    WindowState state;
    // The bar's captions carry markers from the start, unlike those of a drop-down, which wait for
    // its first opening.
    const std::vector<std::string> bar =
        WithAccelerators(diagram_ ? std::vector<std::string>{"File", "Diagram"}
                                  : std::vector<std::string>{"File"});

    std::vector<std::string> commands = {"Load Series", "Free All Series", "Exit"};
    if (fileOpened_)
        commands = WithAccelerators(commands);
    state.menus.push_back({bar[0], true,
                           {{commands[0], loadOffered_, false},
                            {commands[1], !loadOffered_, false},
                            {commands[2], true, false}}});

    if (diagram_) {
        std::vector<std::string> names;
        for (const FileItem& item : *diagram_)
            names.push_back(item.name);
        if (diagramOpened_)
            names = WithAccelerators(names);
        MenuState menu{bar[1], true, {}};
        for (std::size_t i = 0; i < names.size(); ++i)
            menu.entries.push_back({names[i], true, (*diagram_)[i].checked});
        state.menus.push_back(std::move(menu));
    }

    // Legend names count only the shown series, while the last field keeps the chart position:
    // with series 0 hidden, series 1 is listed as "Series 0".
    int shown = 0;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        state.series.push_back({series_[i].points, series_[i].active, series_[i].colour});
        if (series_[i].active)
            state.legend.push_back({"Series " + std::to_string(shown++), series_[i].colour,
                                    static_cast<int>(i)});
    }
    state.boxes = std::move(boxes_);
    // A moved-from vector has no promised content, so it is cleared to keep these boxes out of the
    // next call.
    boxes_.clear();
    return state;
}
