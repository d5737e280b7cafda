#pragma once

#include <QString>

#include <optional>

#include "chart_picture.h"

class QWidget;

// Where the user wants the chart's picture saved, and as what.
struct PictureFile {
    QString fileName;
    PictureFormat format;
};

// Asks for the file to save the chart's picture in, starting in the working directory, with a
// filter for each format (PNG first); a name without an extension gets the chosen filter's. The
// format is the name's extension's, or the chosen filter's for another extension. Nothing when
// the user cancels.
std::optional<PictureFile> ChoosePictureFile(QWidget* parent);
