/*
 * Forwards the shell's folder questions to the folder layer and switches a file's backup exclusion
 * through an extended attribute.
 */
#include "Classes/Kestu/ShellPlatformFunctions.h"

#include <cerrno>
#include <sys/xattr.h>

#include "Runtime/Files/Local/LocalFileSystemiPhone.h"
#include "Runtime/Files/Local/PlatformFolders.h"

// The folder layer keeps each path once it has one.
const char* ShellBundlePath()
{
    return GetBundlePath();
}

const char* ShellDocumentsPath()
{
    return GetDocumentsPath();
}

const char* ShellLibraryPath()
{
    return GetLibraryPath();
}

const char* ShellCachesPath()
{
    return GetCachesPath();
}

bool ShellSetNoBackup(const char* path, bool flag)
{
    if (path == nullptr)
        return false;
    int result;
    if (flag)
    {
        const unsigned char one = 1;
        result = ::setxattr(path, kBackupExclusionAttribute, &one, 1, 0);
    }
    else
    {
        result = ::removexattr(path, kBackupExclusionAttribute);
    }
    // The short circuit reads errno only after a failed call, while it still holds that call's
    // reason.
    return result == 0 || errno == ENOTSUP;
}
