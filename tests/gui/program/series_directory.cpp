/*
 * Makes each change both on disk and in entries_, so Listing can work out what a load must give
 * from memory alone. Names are relative paths, so the working directory must stay the same between
 * calls. Write and ReplaceByDirectory clear the name through Remove before they make the new
 * entry.
 */
#include "series_directory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string AsciiLowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void WriteBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

bool NamedLikeSeriesFile(const std::string& name)
{
    const std::string lowered = AsciiLowered(name);
    // The length test also keeps front() off an empty name. "S.DAT" just passes with five
    // characters; "xs3.dat" and "s2.dat.bak" fail.
    return lowered.size() >= 5 && lowered.front() == 's' && lowered.ends_with(".dat");
}

bool ListedBefore(const std::string& a, const std::string& b)
{
    const std::string la = AsciiLowered(a);
    const std::string lb = AsciiLowered(b);
    // Byte values compared unsigned, as the names' order does not depend on char's signedness.
    const auto bytes = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    if (la != lb)
        return bytes(la) < bytes(lb);
    return bytes(a) < bytes(b);
}

void SeriesDirectory::Write(const std::string& name, const SeriesRecipe& recipe)
{
    // A directory, or a file left without permissions, could not be opened for writing, so the old
    // entry goes first.
    Remove(name);
    WriteBytes(name, recipe.bytes);
    entries_[name] = {Kind::File, recipe, false};
}

void SeriesDirectory::Remove(const std::string& name)
{
    // A name that does not exist is no error, on disk or in the map.
    fs::remove(name);
    entries_.erase(name);
}

void SeriesDirectory::MakeUnreadable(const std::string& name)
{
    ::chmod(name.c_str(), 0);
    entries_.at(name).unreadable = true;
}

void SeriesDirectory::ReplaceByDirectory(const std::string& name)
{
    Remove(name);
    fs::create_directory(name);
    entries_[name] = {Kind::Directory, {}, false};
}

std::vector<ListedFile> SeriesDirectory::Listing(bool mayReadAnything) const
{
    std::vector<ListedFile> listed;
    for (const auto& [name, entry] : entries_) {
        if (!NamedLikeSeriesFile(name))
            continue;
        // A directory stays in the listing but counts as failing to open, even when permissions do
        // not matter.
        const bool opens = entry.kind == Kind::File && (mayReadAnything || !entry.unreadable);
        listed.push_back({name, opens ? entry.recipe.outcome : FileOutcome{{}, CannotOpen(name)}});
    }
    std::sort(listed.begin(), listed.end(),
              [](const ListedFile& a, const ListedFile& b) { return ListedBefore(a.name, b.name); });
    return listed;
}
