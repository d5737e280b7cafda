#pragma once

#include <string>
#include <string_view>

#include "sysutils.h"

// "Cannot save name: reason", the name as it was given and the system's reason.
class EFSaveError : public Exception {
public:
    EFSaveError(std::string_view fileName, std::string_view reason);
};

// Makes the file name hold exactly bytes, or leaves it as it was. The bytes go to a new file in
// the same folder first, which then takes the name in one step, so that a failure (a full disk,
// a folder that may not be written, a directory of that name) never leaves a part-written file
// and never touches the old one. A new file gets the permissions any new file would; a file
// replaced keeps its own. Throws EFSaveError with the system's reason.
void ReplaceFile(const std::string& fileName, std::string_view bytes);
