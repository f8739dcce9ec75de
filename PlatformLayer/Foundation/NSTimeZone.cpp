#include "PlatformLayer/Foundation/NSTimeZone.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char kZoneInfoFolder[] = "/usr/share/zoneinfo/";

// Names are looked up as files: only letters, digits and "_+-" in "/"-separated
// parts, none of them empty or a dot part, may reach the path.
bool IsZoneName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    size_t partStart = 0;
    for (size_t i = 0; i <= name.size(); ++i)
    {
        if (i == name.size() || name[i] == '/')
        {
            const std::string part = name.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..")
                return false;
            partStart = i + 1;
            continue;
        }
        const char c = name[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

// The database's files start with the magic "TZif".
bool IsZoneFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char magic[4] = {};
    const bool isZone = std::fread(magic, 1, sizeof(magic), file) == sizeof(magic) && std::memcmp(magic, "TZif", 4) == 0;
    std::fclose(file);
    return isZone;
}
}

NSTimeZoneRef NSTimeZone::TimeZoneWithName(const std::string& name)
{
    if (!IsZoneName(name) || !IsZoneFile(kZoneInfoFolder + name))
        return nullptr;
    return std::make_shared<const NSTimeZone>(name);
}
