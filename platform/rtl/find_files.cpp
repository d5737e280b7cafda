/*
 * Lists the current directory's entries that match a mask, then sorts them, since matching happens
 * in the order the directory gives. The directory stream is closed on every way out by its owning
 * pointer.
 */
#include "find_files.h"

#include "ascii_case.h"
#include "masks.h"

#include <algorithm>
#include <dirent.h>
#include <memory>

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// ASCII letters compared without case, whatever the locale; other bytes by value. Names that
// differ only in case still get a fixed order.
bool ComesBefore(const std::string& a, const std::string& b)
{
    const auto lowerLess = [](char x, char y) {
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess))
        return false;
    // Only names equal but for case get here: "A.txt" comes before "a.txt".
    return a < b;
}

}

std::vector<std::string> FindFiles(std::string_view mask)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir("."));
    if (!directory)
        return names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && MatchesMask(name, mask))
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end(), ComesBefore);
    return names;
}
