#include "series_recipes.h"

#include <array>

namespace {

int Uniform(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A value of halves from -9.5 to 9.5, written in one of the spellings the grammar accepts for it.
std::pair<double, std::string> RandomNumber(std::mt19937& random)
{
    const int halves = Uniform(random, -19, 19);
    const double value = halves / 2.0;
    const int whole = (halves < 0 ? -halves : halves) / 2;
    const std::string sign = halves < 0 ? "-" : (Uniform(random, 0, 3) == 0 ? "+" : "");
    if (halves % 2 != 0)
        return {value, sign + (whole == 0 && Uniform(random, 0, 1) ? "" : std::to_string(whole)) + ".5"};
    switch (Uniform(random, 0, 3)) {
    case 0:
        return {value, sign + std::to_string(whole) + "."};
    case 1:
        return {value, sign + std::to_string(whole) + "E0"};
    default:
        return {value, sign + std::to_string(whole)};
    }
}

// One converting line: X, one space (two at times: the conversion skips the second), Y, and now
// and then a space after Y.
std::pair<std::pair<double, double>, std::string> RandomPointLine(std::mt19937& random)
{
    const auto [x, xText] = RandomNumber(random);
    const auto [y, yText] = RandomNumber(random);
    const std::string gap = Uniform(random, 0, 5) == 0 ? "  " : " ";
    const std::string tail = Uniform(random, 0, 5) == 0 ? " " : "";
    return {{x, y}, xText + gap + yText + tail};
}

struct BadLine {
    const char* text;
    const char* box;
};

// Lines that stop a load, with the box each gives.
constexpr std::array<BadLine, 8> kBadLines = {{
    {"5 x7", "'x7' is not a valid floating point value."},
    {"a 1", "'a' is not a valid floating point value."},
    {"", "'' is not a valid floating point value."},
    {"1e400 q", "Floating point overflow."},
    {"1\t2", "'' is not a valid floating point value."},
    {"1 2 3", "'2 3' is not a valid floating point value."},
    {" 1 2", "'' is not a valid floating point value."},
    {"1,5 2", "'1,5' is not a valid floating point value."},
}};

const char* RandomBreak(std::mt19937& random)
{
    static constexpr std::array<const char*, 3> kBreaks = {"\n", "\r\n", "\r"};
    return kBreaks[static_cast<std::size_t>(Uniform(random, 0, 2))];
}

// Appends a line and its break. An empty line needs a break of its own that does not merge with
// the one before it: after a CR, an LF alone would make CR LF, one break.
void AppendLine(std::string& bytes, const std::string& line, const char* lineBreak)
{
    const bool afterCarriageReturn = !bytes.empty() && bytes.back() == '\r';
    if (line.empty() && afterCarriageReturn && std::string(lineBreak) == "\n")
        lineBreak = "\r\n";
    bytes += line;
    bytes += lineBreak;
}

}  // namespace

std::string CannotOpen(const std::string& name)
{
    const std::string message = "Cannot open file " + name;
    return static_cast<unsigned char>(message.back()) > '.' ? message + "." : message;
}

SeriesRecipe RandomRecipe(std::mt19937& random, RecipeKind kind)
{
    SeriesRecipe recipe;
    const int count = Uniform(random, 0, 5);
    for (int i = 0; i < count; ++i) {
        const auto [point, text] = RandomPointLine(random);
        recipe.outcome.points.push_back(point);
        AppendLine(recipe.bytes, text, RandomBreak(random));
    }
    recipe.summary = std::to_string(count) + " points";

    if (kind == RecipeKind::Bad) {
        const BadLine& bad = kBadLines[static_cast<std::size_t>(Uniform(random, 0, kBadLines.size() - 1))];
        AppendLine(recipe.bytes, bad.text, RandomBreak(random));
        AppendLine(recipe.bytes, "7 7", "\n");  // never read
        recipe.outcome.error = bad.box;
        recipe.summary += std::string(", then \"") + bad.text + "\"";
    } else if (Uniform(random, 0, 4) == 0) {
        // The first NUL ends the text, in the middle of a line.
        const auto [point, text] = RandomPointLine(random);
        recipe.outcome.points.push_back(point);
        recipe.bytes += text;
        recipe.bytes += '\0';
        recipe.bytes += "junk\n8 8\n";
        recipe.summary += " and one cut by a NUL";
    }
    // The last break is optional, unless the last line is empty.
    if (kind == RecipeKind::Good && !recipe.bytes.empty() && Uniform(random, 0, 2) == 0 &&
        recipe.outcome.points.size() == static_cast<std::size_t>(count)) {
        const bool crlf = recipe.bytes.size() >= 2 && recipe.bytes.ends_with("\r\n");
        recipe.bytes.resize(recipe.bytes.size() - (crlf ? 2 : 1));
    }
    return recipe;
}
