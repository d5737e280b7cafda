/*
 * Adds a size row and a background row to a file dialog's own grid, and reads the choices back as
 * PictureOptions. The constructor fills the fields from the starting options; options() reads them
 * live, so it must be called while the dialog, which comes to own the widgets, still exists.
 */
#include "picture_options_fields.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cassert>

namespace {

// The widest and highest picture: an image of that size still fits the toolkit's images.
constexpr int kLargestSide = 16384;

QSpinBox* SideField(int value, const QString& name)
{
    auto* field = new QSpinBox;
    // The range comes before the value because a spin box clamps to its current range: with the
    // default maximum of 99, a width of 800 would become 99.
    field->setRange(1, kLargestSide);
    field->setValue(value);
    field->setAccessibleName(name);
    return field;
}

QLabel* Label(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

PictureOptionsFields::PictureOptionsFields(QFileDialog& dialog, const PictureOptions& start)
    : width_(SideField(start.size.width(), QStringLiteral("Width"))),
      height_(SideField(start.size.height(), QStringLiteral("Height"))),
      background_(new QComboBox)
{
    // The items must stand in the order of PictureBackground's values, since the index is cast
    // from that type here and back to it in options().
    background_->addItems({QStringLiteral("As on screen"), QStringLiteral("White"), QStringLiteral("Transparent")});
    background_->setCurrentIndex(static_cast<int>(start.background));
    background_->setAccessibleName(QStringLiteral("Background"));
    auto* size = new QHBoxLayout;
    size->addWidget(width_);
    size->addWidget(new QLabel(QStringLiteral("\u00d7")));
    size->addWidget(height_);
    size->addWidget(new QLabel(QStringLiteral("pixels")));
    size->addStretch();
    auto* background = new QHBoxLayout;
    background->addWidget(background_);
    background->addStretch();
    // Qt's own dialog lays itself out on a grid: name, then file type, each a label and a field.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    assert(grid && "PictureOptionsFields: the file dialog must be Qt's own, not the desktop's");
    // Read once, before anything is added, because adding a row raises rowCount().
    const int row = grid->rowCount();
    grid->addWidget(Label(QStringLiteral("Picture si&ze:"), width_), row, 0);
    grid->addLayout(size, row, 1);
    grid->addWidget(Label(QStringLiteral("Bac&kground:"), background_), row + 1, 0);
    grid->addLayout(background, row + 1, 1);
}

PictureOptions PictureOptionsFields::options() const
{
    return {{width_->value(), height_->value()}, static_cast<PictureBackground>(background_->currentIndex())};
}
