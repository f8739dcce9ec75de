/*
 * Judges a path by its text alone, with the current directory as the reference for absolute paths;
 * the path itself is not looked up on disk.
 */
#include "Runtime/Files/DataFolderPaths.h"

#include <cstring>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileSystem.h"

bool IsPathInsideDataFolder(const char* path)
{
    if (path == nullptr || path[0] == '\0' || path[0] == '~')
        return false;
    core::string normalized(path, kMemTempAlloc);
    for (size_t i = 0; i < normalized.size(); ++i)
    {
        if (normalized[i] == '\\')
            normalized[i] = '/';
    }
    const char* text = normalized.c_str();
    for (const char* segment = text; *segment != '\0';)
    {
        const char* end = std::strchr(segment, '/');
        const size_t length = end != nullptr ? size_t(end - segment) : std::strlen(segment);
        // Only a whole segment counts: "a/../b" is refused, while "a..b" passes.
        if (length == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
        if (end == nullptr)
            break;
        segment = end + 1;
    }
    if (text[0] != '/')
        return true;

    core::string folder = GetCurrentDirectory();
    while (!folder.empty() && folder[folder.size() - 1] == '/')
        folder.resize(folder.size() - 1);
    // A current directory of "/" is trimmed to nothing, and then no absolute path is accepted.
    if (folder.empty())
        return false;
    // With the folder "/data", "/data/x" passes, but "/database/x" and "/data" itself fail on the
    // character after the prefix.
    return std::strncmp(text, folder.c_str(), folder.size()) == 0 && text[folder.size()] == '/';
}
