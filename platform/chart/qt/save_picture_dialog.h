#pragma once

#include <QString>

#include <optional>

#include "chart_picture.h"

class QWidget;

// Where the user wants the chart's picture saved, as what, and how large on what background.
struct PictureFile {
    QString fileName;
    PictureFormat format;
    PictureOptions options;
};

// Asks for the file to save the chart's picture in, starting in the working directory, with a
// filter for each format (PNG first); a name without an extension gets the chosen filter's. The
// format is the name's extension's, or the chosen filter's for another extension. Nothing when
// the user cancels. Below the file type the dialog asks for the picture's size and background,
// starting at those given.
std::optional<PictureFile> ChoosePictureFile(QWidget* parent, const PictureOptions& start);
