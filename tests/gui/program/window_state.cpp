/*
 * Turns window states into text for test failures. Differences reports only the parts that do not
 * match, and PrintTo writes out a whole state; both take menus, series, legend and boxes in that
 * order. Their list templates pick the Describe overload by the element's type, so a new kind of
 * part needs its own overload.
 */
#include "window_state.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Quoted, with control bytes written as escapes so that a name holding a newline stays on its line.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped too, so the closing quote is unmistakable. A newline
        // becomes \x0a; bytes from 0x80 up pass unchanged, which the unsigned comparison ensures
        // where char is signed.
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Colour(TColor colour)
{
    char text[16];
    // Six digits is a minimum width: 255 gives 0x0000ff, and a value with higher bits set prints
    // longer, which the buffer has room for.
    std::snprintf(text, sizeof text, "0x%06x", static_cast<unsigned>(colour));
    return text;
}

const char* IconName(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::None:
        return "no icon";
    case BoxIcon::Stop:
        return "stop icon";
    case BoxIcon::Other:
        break;
    }
    // Also reached by a value outside the enumeration, so the result is never null.
    return "other icon";
}

std::string Describe(const MenuState& menu)
{
    // Only departures from a plain, enabled item are spelled out, as in "&File" ["&Load Series",
    // "&Free All Series" greyed, "&Exit"].
    std::ostringstream out;
    out << Quoted(menu.caption) << (menu.enabled ? "" : " (greyed)") << " [";
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        const MenuEntryState& entry = menu.entries[i];
        out << (i ? ", " : "") << Quoted(entry.caption) << (entry.checked ? " checked" : "")
            << (entry.enabled ? "" : " greyed");
    }
    out << "]";
    return out.str();
}

std::string Describe(const SeriesState& series)
{
    std::ostringstream out;
    // Coordinates use the stream's default six significant digits, enough to show halves such as
    // -9.5 exactly.
    out << (series.active ? "shown" : "hidden") << " " << Colour(series.colour) << " {";
    for (std::size_t i = 0; i < series.points.size(); ++i)
        out << (i ? " " : "") << "(" << series.points[i].first << "," << series.points[i].second << ")";
    out << "}";
    return out.str();
}

std::string Describe(const LegendLineState& line)
{
    return Quoted(line.text) + " " + Colour(line.colour) + " of series " + std::to_string(line.series);
}

std::string Describe(const BoxState& box)
{
    return Quoted(box.title) + " " + IconName(box.icon) + ": " + Quoted(box.text);
}

template <typename Part>
void CompareLists(const char* what, const std::vector<Part>& expected,
                  const std::vector<Part>& shown, std::ostream& out)
{
    if (expected.size() != shown.size())
        out << what << ": " << expected.size() << " expected, " << shown.size() << " shown\n";
    // Runs to the longer list so that surplus parts are reported against "none". Parts are matched
    // by position alone, so one missing at the front can make all those after it differ as well.
    const std::size_t count = std::max(expected.size(), shown.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Both bounds are tested before either list is indexed.
        if (i < expected.size() && i < shown.size() && expected[i] == shown[i])
            continue;
        out << what << " " << i << ":\n  expected "
            << (i < expected.size() ? Describe(expected[i]) : std::string("none")) << "\n  shown    "
            << (i < shown.size() ? Describe(shown[i]) : std::string("none")) << "\n";
    }
}

template <typename Part>
void PrintList(const char* what, const std::vector<Part>& parts, std::ostream& out)
{
    for (std::size_t i = 0; i < parts.size(); ++i)
        out << "  " << what << " " << i << ": " << Describe(parts[i]) << "\n";
}

}  // namespace

// GoogleTest finds this overload through the argument's type and uses it when it prints a
// WindowState in a failed assertion.
void PrintTo(const WindowState& state, std::ostream* out)
{
    *out << "\n";
    PrintList("menu", state.menus, *out);
    PrintList("series", state.series, *out);
    PrintList("legend", state.legend, *out);
    PrintList("box", state.boxes, *out);
}

std::string Differences(const WindowState& expected, const WindowState& shown)
{
    // Stays empty when all four lists agree. The soak test takes an empty text as a pass, so a
    // field that counts in WindowState's comparison must be reported here too.
    std::ostringstream out;
    CompareLists("menu", expected.menus, shown.menus, out);
    CompareLists("series", expected.series, shown.series, out);
    CompareLists("legend line", expected.legend, shown.legend, out);
    CompareLists("box", expected.boxes, shown.boxes, out);
    return out.str();
}
