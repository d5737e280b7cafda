#pragma once

#include <string>
#include <string_view>

#include "sysutils.h"

// "Cannot save name: reason", the name as it was given and the system's reason.
class EFSaveError : public Exception {
public:
    EFSaveError(std::string_view fileName, std::string_view reason);
};

// Makes the file name hold exactly bytes, or leaves it as it was. A symbolic link is followed to
// the file it names, which is created if it does not exist, as a shell's redirection would. Only
// a regular file that the user could write in place is replaced, keeping its permissions; a new
// file gets those any new file would. The bytes go to a file in the same folder that has no name
// until it is complete and then takes the target's, so that a failure (a full disk, a folder that
// may not be written, a device of that name) leaves nothing behind and never touches the old
// file, and a kill leaves no part-written file: at most, between the two system calls that put a
// complete file in place of an old one, that complete file under a hidden name beside it. Throws
// EFSaveError with the system's reason.
void ReplaceFile(const std::string& fileName, std::string_view bytes);
