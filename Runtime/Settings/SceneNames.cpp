/*
 * Turns scene names given by scripts into project paths and back, with StartsWithPath deciding for
 * both directions whether the "Assets/" folder is already there.
 */
#include "Runtime/Settings/SceneNames.h"

#include <cstring>

#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
constexpr const char kAssetsFolder[] = "Assets/";
constexpr const char kSceneExtension[] = ".kestu";
}

bool StartsWithPath(const char* path, const char* prefix)
{
    const size_t pathLength = std::strlen(path);
    const size_t prefixLength = std::strlen(prefix);
    if (pathLength < prefixLength)
        return false;
    // Must come before the last test, which would read prefix[-1] for an empty prefix.
    if (prefixLength == 0)
        return true;
    if (StrNICmp(path, prefix, prefixLength) != 0)
        return false;
    // The prefix "Levels" matches "Levels/Main" but not "Levels2/Main".
    return pathLength == prefixLength || path[prefixLength] == '/' || prefix[prefixLength - 1] == '/';
}

core::string StripAssetsFolderAndExtension(const char* path)
{
    core::string stripped = StripPathExtension(path);
    return StartsWithPath(path, kAssetsFolder) ? RemoveFirstPathComponent(stripped) : stripped;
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
    // The folders go first, so a dot in one cannot count: "v1.2/Main" gives "Main".
    return StripPathExtension(GetLastPathComponent(path));
}
