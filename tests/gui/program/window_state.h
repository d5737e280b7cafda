#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "graphics.h"

// What a user can see of the main window after a command, in plain values that a model can
// predict and a failure message can print: the menu bar with its drop-downs, the chart's series,
// the legend, and the boxes the command showed. Texts are UTF-8, menu captions with their "&".

struct MenuEntryState {
    std::string caption;
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const MenuEntryState&, const MenuEntryState&) = default;
};

struct MenuState {
    std::string caption;
    bool enabled = true;
    std::vector<MenuEntryState> entries;
    friend bool operator==(const MenuState&, const MenuState&) = default;
};

struct SeriesState {
    std::vector<std::pair<double, double>> points;  // in the series' own order, ascending X
    bool active = true;
    TColor colour = clTeeColor;
    friend bool operator==(const SeriesState&, const SeriesState&) = default;
};

struct LegendLineState {
    std::string text;
    TColor colour = clTeeColor;
    int series = -1;  // position in the chart's series list
    friend bool operator==(const LegendLineState&, const LegendLineState&) = default;
};

enum class BoxIcon { None, Stop, Other };

struct BoxState {
    std::string title;
    std::string text;
    BoxIcon icon = BoxIcon::None;
    friend bool operator==(const BoxState&, const BoxState&) = default;
};

struct WindowState {
    std::vector<MenuState> menus;
    std::vector<SeriesState> series;
    std::vector<LegendLineState> legend;
    std::vector<BoxState> boxes;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

void PrintTo(const WindowState& state, std::ostream* out);

// One line per part that differs, "expected ... / shown ...".
std::string Differences(const WindowState& expected, const WindowState& shown);
