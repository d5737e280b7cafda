#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of the entries of the current directory that match the mask (see MatchesMask), of
// any kind: files, directories and links, hidden or read-only ones too. Sorted by name with case
// ignored, since the directory itself delivers them in no useful order. Empty when the directory
// cannot be read; a read error part-way ends the list there.
std::vector<std::string> FindFiles(std::string_view mask);
