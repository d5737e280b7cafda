#pragma once

#include "chart_picture.h"

class QComboBox;
class QFileDialog;
class QSpinBox;

// The picture's size in pixels and its background, asked for in a file dialog of Qt's own, on
// rows below the file type. The fields are named "Width", "Height" and "Background" for a
// screen reader.
class PictureOptionsFields {
public:
    PictureOptionsFields(QFileDialog& dialog, const PictureOptions& start);
    PictureOptions options() const;

private:
    QSpinBox* width_;
    QSpinBox* height_;
    QComboBox* background_;
};
