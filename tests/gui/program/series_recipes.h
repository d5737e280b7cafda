#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

// What loading one series data file gives: the points it hands over, in file order, and the text
// of the error box that stops the load after them (empty when the file reads to its end).
struct FileOutcome {
    std::vector<std::pair<double, double>> points;
    std::string error;
};

// A small series data file made from parts whose result is known by construction rather than by
// reading it back: the bytes to write and the outcome they must give.
struct SeriesRecipe {
    std::string bytes;
    FileOutcome outcome;
    std::string summary;  // a few words for an action list
};

enum class RecipeKind {
    Good,  // reads to its end: points in any X order, any line breaks, perhaps cut by a NUL
    Bad,   // a line that does not convert stops it after its first points
};

SeriesRecipe RandomRecipe(std::mt19937& random, RecipeKind kind);

// The error box's text when a file of that name cannot be opened.
std::string CannotOpen(const std::string& name);
