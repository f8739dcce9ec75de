/*
 * Supplies the device's folders and keeps the backup mark on files. The folder getters turn the
 * pointers from PlatformFolders into strings, and SetFlags turns flag bits into one extended
 * attribute on the entry's path.
 */
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"

#include <cerrno>
#include <sys/xattr.h>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/Local/PlatformFolders.h"

// Unprivileged attributes live in the "user." namespace on this platform.
const char* const kBackupExclusionAttribute = "user.com.apple.MobileBackup";

namespace
{
// The platform getters return null for a folder that does not exist; callers of the handler get an
// empty string instead. The copy also frees them from the lifetime of the kept path.
core::string FolderText(const char* folder)
{
    return core::string(folder != nullptr ? folder : "");
}
}

// The mask says which flags the caller wants changed and value gives their new state. With neither
// exclusion bit in the mask there is nothing to do, which counts as success.
bool LocalFileSystemiPhone::SetFlags(FileEntry& entry, uint32_t mask, uint32_t value)
{
    const uint32_t exclusionBits = kFileFlagExcludeFromBackup | kFileFlagExcludeFromDeviceBackup;
    if ((mask & exclusionBits) == 0)
        return true;
    const bool exclude = (value & exclusionBits) != 0;
    // Both flags share one attribute, so clearing only kFileFlagExcludeFromBackup leaves it in
    // place. Removal needs kFileFlagExcludeFromDeviceBackup in the mask and both bits clear in
    // value.
    if ((mask & kFileFlagExcludeFromDeviceBackup) == 0 && !exclude)
        return true;
    int result;
    if (exclude)
    {
        const unsigned char one = 1;
        // Flags of 0 let setxattr create the attribute or replace it, so marking a file twice
        // succeeds.
        result = ::setxattr(entry.path, kBackupExclusionAttribute, &one, 1, 0);
    }
    else
    {
        result = ::removexattr(entry.path, kBackupExclusionAttribute);
    }
    // A file system without user attributes has no backup to exclude from.
    return result == 0 || errno == ENOTSUP;
}

core::string LocalFileSystemiPhone::GetContentsPath()
{
    return FolderText(GetBundlePath());
}

core::string LocalFileSystemiPhone::GetTemporaryCachePath()
{
    return FolderText(GetCachesPath());
}

core::string LocalFileSystemiPhone::GetPersistentPath()
{
    return FolderText(GetLibraryPath());
}
