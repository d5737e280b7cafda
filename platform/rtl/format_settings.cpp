#include "sysutils.h"

#include <langinfo.h>

TFormatSettings FormatSettings;

void GetFormatSettings()
{
    // Only the first byte of a multi-byte radix is taken: the conversion compares single bytes.
    const char* radix = nl_langinfo(RADIXCHAR);
    FormatSettings.DecimalSeparator = radix != nullptr && radix[0] != '\0' ? radix[0] : '.';
}
