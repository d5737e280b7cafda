#pragma once

#include <string>

// A new file without a name in a folder, open for writing, that nothing but its descriptor
// reaches until it is given a name; a file never named goes away with its descriptor, whenever
// and however the process ends.
class UnnamedFile {
public:
    // Files created in it get the permissions any new file would.
    explicit UnnamedFile(const std::string& folder);
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;

    // 0, or the system's error when the file could not be made.
    int Error() const { return error_; }
    // Whether the error says only that the folder's file system (or the system) has no such files.
    bool Unsupported() const;
    int Descriptor() const { return descriptor_; }
    // Gives the file a name (a second name on later calls): 0, or the system's error, EEXIST
    // when the name is taken.
    int Link(const std::string& name) const;

private:
    int descriptor_ = -1;
    int error_ = 0;
};
