#include "save_picture_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <array>

#include "picture_options_fields.h"
#include "typed_name_file_dialog.h"

namespace {

struct FormatFilter {
    PictureFormat format;
    const char* suffix;
    const char* filter;
};

constexpr std::array<FormatFilter, 3> kFilters{{
    {PictureFormat::Png, "png", "PNG image (*.png)"},
    {PictureFormat::Svg, "svg", "SVG image (*.svg)"},
    {PictureFormat::Pdf, "pdf", "PDF document (*.pdf)"},
}};

const FormatFilter& FilterNamed(const QString& filter)
{
    for (const FormatFilter& each : kFilters)
        if (filter == QLatin1String(each.filter))
            return each;
    return kFilters.front();
}

// The format a file name asks for by its extension (in any case), if it is one the chart saves.
std::optional<PictureFormat> FormatOfFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    for (const FormatFilter& each : kFilters)
        if (suffix.compare(QLatin1String(each.suffix), Qt::CaseInsensitive) == 0)
            return each.format;
    return std::nullopt;
}

// A name without an extension gets the chosen filter's, however the filter was chosen, before
// the dialog asks whether to replace a file of that name.
class PictureFileDialog : public TypedNameFileDialog {
public:
    using TypedNameFileDialog::TypedNameFileDialog;

    void accept() override
    {
        setDefaultSuffix(QLatin1String(FilterNamed(selectedNameFilter()).suffix));
        TypedNameFileDialog::accept();
    }
};

}  // namespace

std::optional<PictureFile> ChoosePictureFile(QWidget* parent, const PictureOptions& start)
{
    PictureFileDialog dialog(parent, QStringLiteral("Save Picture As"), QDir::currentPath());
    // The desktop's own dialog has no room for the picture's size and background.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const PictureOptionsFields fields(dialog, start);
    QStringList filters;
    for (const FormatFilter& each : kFilters)
        filters << QLatin1String(each.filter);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString fileName = dialog.typedFile().value_or(dialog.selectedFiles().value(0));
    if (fileName.isEmpty())
        return std::nullopt;
    return PictureFile{fileName, FormatOfFileName(fileName).value_or(FilterNamed(dialog.selectedNameFilter()).format),
                       fields.options()};
}
