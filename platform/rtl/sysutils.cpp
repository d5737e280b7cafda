#include "sysutils.h"

namespace {

// Appends rather than adding strings: the messages hold texts of any length, and g++ warns
// falsely about the overlap of "literal" + std::string at high optimisation.
std::string Joined(std::string_view before, std::string_view text, std::string_view after = {})
{
    std::string message;
    message.reserve(before.size() + text.size() + after.size());
    message.append(before).append(text).append(after);
    return message;
}

}

EConvertError::EConvertError(std::string_view text)
    : Exception(Joined("'", text, "' is not a valid floating point value"))
{
}

EFOpenError::EFOpenError(std::string_view fileName) : Exception(Joined("Cannot open file ", fileName))
{
}

EOverflow::EOverflow() : Exception("Floating point overflow") {}

EAbort::EAbort() : Exception("Operation aborted") {}

EListError::EListError(std::int64_t index)
    : Exception(Joined("List index out of bounds (", std::to_string(index), ")"))
{
}
