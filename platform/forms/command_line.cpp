/*
 * Scans the arguments in order and returns at the first one it knows, so "--version --help" prints
 * the version.
 */
#include "command_line.h"

#include <string_view>

std::optional<std::string> CommandLineAnswer(std::span<char* const> arguments)
{
    for (const char* argument : arguments) {
        // A null argument is read as an empty one, which matches neither option.
        const std::string_view option = argument != nullptr ? argument : "";
        if (option == "--help")
            return "Usage: " SERIESPLOT_NAME " [--help | --version]\n"
                   SERIESPLOT_DESCRIPTION ". Start it in a folder that holds\n"
                   "s*.dat files and choose File > Load Series. Other arguments are ignored.\n"
                   "See " SERIESPLOT_NAME "(1).\n";
        if (option == "--version")
            return SERIESPLOT_NAME " " SERIESPLOT_VERSION "\n";
    }
    return std::nullopt;
}
