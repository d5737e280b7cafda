#include "sysutils.h"

EConvertError::EConvertError(std::string_view text)
    : Exception("'" + std::string(text) + "' is not a valid floating point value")
{
}

EFOpenError::EFOpenError(std::string_view fileName)
    : Exception("Cannot open file " + std::string(fileName))
{
}

EOverflow::EOverflow() : Exception("Floating point overflow") {}

EListError::EListError(int index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")")
{
}
