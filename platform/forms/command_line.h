#pragma once

#include <optional>
#include <span>
#include <string>

// What the program answers on its command line before any window opens: the usage for --help,
// the name and version for --version (whichever comes first), and nothing for any other
// arguments, which the program ignores. arguments excludes the program's own name.
std::optional<std::string> CommandLineAnswer(std::span<char* const> arguments);
