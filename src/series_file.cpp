/*
 * Finds the series data files by handing one fixed pattern to FindFiles.
 */
#include "series_file.h"

#include "find_files.h"

std::vector<std::string> ListSeriesFiles()
{
    return FindFiles("s*.dat");
}
