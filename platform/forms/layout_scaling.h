#pragma once

// The rules that adapt a layout designed at one screen resolution to another.

// A font height (negative: character height in pixels) rescaled from the designed pixels per
// inch to the screen's, rounded to nearest.
int ScaledFontHeight(int height, int screenPixelsPerInch, int designPixelsPerInch);

// A control's place in its parent's client coordinates.
struct ControlBounds {
    int left;
    int top;
    int width;
    int height;
    bool operator==(const ControlBounds&) const = default;
};

// Each edge of bounds rescaled by textHeight / designTextHeight, rounded to nearest.
ControlBounds ScaledBounds(const ControlBounds& bounds, int textHeight, int designTextHeight);
