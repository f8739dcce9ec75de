#include "Runtime/Settings/SceneNames.h"

#include <cstring>

#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
constexpr const char kAssetsFolder[] = "Assets/";
constexpr const char kSceneExtension[] = ".kestu";

// The path cut at the last "." that follows its last "/".
core::string StripExtension(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || (slash != nullptr && dot < slash))
        return core::string(path);
    return core::string(path, static_cast<size_t>(dot - path));
}
}

bool StartsWithPath(const char* path, const char* prefix)
{
    const size_t pathLength = std::strlen(path);
    const size_t prefixLength = std::strlen(prefix);
    if (pathLength < prefixLength)
        return false;
    if (prefixLength == 0)
        return true;
    if (StrNICmp(path, prefix, prefixLength) != 0)
        return false;
    return pathLength == prefixLength || path[prefixLength] == '/' || prefix[prefixLength - 1] == '/';
}

core::string StripAssetsFolderAndExtension(const char* path)
{
    core::string stripped = StripExtension(path);
    if (!StartsWithPath(path, kAssetsFolder))
        return stripped;
    const size_t slash = stripped.find('/');
    return slash == core::string::npos ? core::string() : core::string(stripped.c_str() + slash + 1);
}

core::string MakeProjectScenePath(const char* name)
{
    core::string path;
    if (!StartsWithPath(name, kAssetsFolder))
        path = kAssetsFolder;
    path += name;
    if (!EndsWithCaseInsensitive(name, std::strlen(name), kSceneExtension, sizeof(kSceneExtension) - 1))
        path += kSceneExtension;
    return path;
}

core::string GetSceneFileNameWithoutExtension(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return StripExtension(slash != nullptr ? slash + 1 : path);
}
