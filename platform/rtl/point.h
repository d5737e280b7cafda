#pragma once

// One point of a series: its X and its Y.
struct Point {
    double x;
    double y;
    friend bool operator==(const Point&, const Point&) = default;
};
