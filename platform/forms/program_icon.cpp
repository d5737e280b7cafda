/*
 * Builds the icon from a PNG in the Qt resources.
 */
#include "program_icon.h"

QIcon ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/seriesplot.png"));
}
