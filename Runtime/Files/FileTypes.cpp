/*
 * Copies text into the fixed path buffers of entries and listing elements, finds a path's last
 * component and applies an enumeration filter. The functions keep no state.
 */
#include "Runtime/Files/FileTypes.h"

#include <cstring>

#include "Runtime/Core/Strings/StringUtilities.h"

void CopyFilePath(char (&destination)[kFilePathBufferSize], const char* source)
{
    size_t length = source != nullptr ? std::strlen(source) : 0;
    // Longer text is cut, not refused: 2000 characters leave the first 1039, with the terminator
    // at index 1039.
    if (length > kMaxFilePathLength)
        length = kMaxFilePathLength;
    if (length != 0)
        std::memcpy(destination, source, length);
    destination[length] = '\0';
}

const char* FindFileNameInPath(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool FileEntryInfoPassesFilter(const FileEntryInfo& info, uint32_t filter)
{
    if (filter == kEnumerateEverything)
        return true;
    // One kind bit applies to an element. A hidden directory tests bit 4, so filter 4 drops it and
    // keeps hidden files and visible folders.
    const uint32_t kindBit = info.isDirectory ? (info.isHidden ? kSkipHiddenDirectories : kSkipVisibleDirectories)
                                              : (info.isHidden ? kSkipHiddenFiles : kSkipVisibleFiles);
    if ((filter & kindBit) != 0)
        return false;
    const char* slash = std::strrchr(info.path, '/');
    const char* name = slash != nullptr ? slash + 1 : info.path;
    const size_t length = std::strlen(name);
    if ((filter & kSkipHiddenAndBackupNames) != 0 &&
        (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length != 0 && name[length - 1] == '~')))
        return false;
    if ((filter & kSkipTemporaryFiles) != 0 && !info.isDirectory && EndsWithCaseInsensitive(name, length, ".tmp", 4))
        return false;
    return true;
}
