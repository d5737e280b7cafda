/*
 * Converts in two steps, scan then value, both using the one separator read at the start.
 */
#include "sysutils.h"

#include "number_text.h"
#include "number_value.h"

double StrToFloat(std::string_view text)
{
    const char separator = FormatSettings.DecimalSeparator;
    NumberText number;
    if (!ScanNumberText(text, separator, number))
        throw EConvertError(text);
    return NumberValue(text, number, separator);
}
