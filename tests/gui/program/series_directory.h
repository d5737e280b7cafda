#pragma once

#include <map>
#include <string>
#include <vector>

#include "series_recipes.h"

// A listed series data file and what loading it gives.
struct ListedFile {
    std::string name;
    FileOutcome outcome;
};

// The entries of the current working directory, made on disk and remembered alongside, so that
// the listing Load Series must find and what each file must give are known without reading
// anything back.
class SeriesDirectory {
public:
    enum class Kind { File, Directory };
    struct Entry {
        Kind kind = Kind::File;
        SeriesRecipe recipe;
        bool unreadable = false;  // no read permission for anyone
    };

    // A new or rewritten file, readable again.
    void Write(const std::string& name, const SeriesRecipe& recipe);
    void Remove(const std::string& name);
    void MakeUnreadable(const std::string& name);
    // The name becomes an empty directory.
    void ReplaceByDirectory(const std::string& name);

    const std::map<std::string, Entry>& entries() const { return entries_; }

    // The entries named like series data files, in the program's listing order, and what each
    // gives; mayReadAnything: the process reads files whatever their permissions (root does).
    std::vector<ListedFile> Listing(bool mayReadAnything) const;

private:
    std::map<std::string, Entry> entries_;
};

// "s*.dat", case ignored: begins with "s" and ends with ".dat".
bool NamedLikeSeriesFile(const std::string& name);

// The listing order: names compared with ASCII case ignored, names equal so compared in byte order.
bool ListedBefore(const std::string& a, const std::string& b);
