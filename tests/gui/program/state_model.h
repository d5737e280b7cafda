#pragma once

#include <optional>
#include <string>
#include <vector>

#include "series_directory.h"
#include "window_state.h"

// The program's states (start, loaded, empty, partial) and their transitions, kept plainly: what
// the chart, the menu bar and the boxes must show after each command. A load that stopped
// part-way is replaced whole by the next one, its Diagram menu included.
class StateModel {
public:
    explicit StateModel(std::string title);

    // Load Series was chosen while offered; the listing is what the directory holds now.
    void LoadSeries(const std::vector<ListedFile>& listing);
    void FreeAllSeries();
    // File item j of the Diagram menu was chosen.
    void ToggleSeries(int j);
    // A drop-down was opened: its items have their markers from now on.
    void FileMenuOpened() { fileOpened_ = true; }
    void DiagramMenuOpened() { diagramOpened_ = true; }

    bool LoadOffered() const { return loadOffered_; }
    bool FreeOffered() const { return !loadOffered_; }
    bool HasDiagramMenu() const { return diagram_.has_value(); }
    int FileItems() const { return diagram_ ? static_cast<int>(diagram_->size()) : 0; }

    // What the window must show now, with the boxes shown since the last call.
    WindowState Expected();

private:
    struct Series {
        std::vector<std::pair<double, double>> points;  // ascending X, equal X in file order
        bool active = true;
        TColor colour = clTeeColor;
    };
    struct FileItem {
        std::string name;
        bool checked = true;
    };

    std::string title_;
    std::vector<Series> series_;
    std::optional<std::vector<FileItem>> diagram_;
    bool loadOffered_ = true;
    bool fileOpened_ = false;
    bool diagramOpened_ = false;
    std::vector<BoxState> boxes_;
};

// One menu level's captions with the markers the menu inserts: each gets "&" before its first
// digit or ASCII letter that no earlier caption took, case ignored. For captions without "&".
std::vector<std::string> WithAccelerators(const std::vector<std::string>& captions);

// The chart's colour for the series at a position of a chart that was emptied before the load.
TColor PaletteColour(std::size_t position);
