#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

// The line of /proc/self/maps for the mapping that holds address; empty when none does.
inline std::string MappingOf(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream(line) >> std::hex >> begin >> dash >> end;
        if (begin <= at && at < end)
            return line;
    }
    return {};
}

// The flags the system keeps for the mapping that holds address, as /proc/self/smaps lists them
// ("rd wr sh mr mw me ms rr ..."), each followed by a space; empty when no mapping holds it.
inline std::string MappingFlagsOf(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        if (std::istringstream(line) >> std::hex >> begin >> dash >> end && dash == '-')
            inside = begin <= at && at < end;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return {};
}

// Whether the system reads each page of the mapping that holds address alone, without its
// neighbours: the flag "rr" of a mapping advised of random reads.
inline bool ReadsPagesAlone(const void* address)
{
    return MappingFlagsOf(address).find(" rr ") != std::string::npos;
}
