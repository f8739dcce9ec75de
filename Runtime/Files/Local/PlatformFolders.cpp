/*
 * Finds the application's folders and keeps each answer in a table indexed by Folder. The public
 * getters go through Fetch, which fills a slot on its first query and afterwards answers from it.
 * SetBundlePath fills the bundle slot ahead of that lookup, and ResetPlatformFolders empties the
 * whole table. One mutex guards the table, but the returned pointers outlive the lock.
 */
#include "Runtime/Files/Local/PlatformFolders.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
// The values index s_Folders, so they must run from 0 without gaps and kFolderCount must stay
// last.
enum Folder
{
    kFolderBundle,
    kFolderLibrary,
    kFolderCaches,
    kFolderDocuments,
    kFolderCount,
};

// Two flags, because "not asked yet" differs from "asked, and there is none": the second is
// remembered too and is not looked up again.
struct KeptFolder
{
    core::string path;
    bool fetched = false;
    bool exists = false;
};

Mutex s_Mutex;
KeptFolder s_Folders[kFolderCount];

core::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the path is taken by its returned length. An error
    // (-1) or an empty result gives an empty string, which Fetch reports as null.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return core::string();
    return GetParentPath(std::string_view(buffer, static_cast<size_t>(length)));
}

// $variable, else $HOME joined with fallback; then joined with "kestu3d".
core::string XdgFolder(const char* variable, const char* fallback)
{
    const char* base = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    if (base != nullptr && base[0] != '\0')
        return AppendPathName(base, "kestu3d");
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return core::string();
    // With XDG_CACHE_HOME unset and HOME=/home/me, the caches folder becomes
    // /home/me/.cache/kestu3d.
    return AppendPathName(AppendPathName(home, fallback), "kestu3d");
}

// The result points into the kept string, so it stays valid only until SetBundlePath or
// ResetPlatformFolders changes that slot. Code that keeps a folder for longer should copy it.
const char* Fetch(Folder folder)
{
    Mutex::AutoLock guard(s_Mutex);
    KeptFolder& kept = s_Folders[folder];
    if (!kept.fetched)
    {
        kept.fetched = true;
        switch (folder)
        {
            case kFolderBundle: kept.path = ExecutableFolder(); break;
            case kFolderLibrary: kept.path = XdgFolder("XDG_DATA_HOME", ".local/share"); break;
            case kFolderCaches: kept.path = XdgFolder("XDG_CACHE_HOME", ".cache"); break;
            case kFolderDocuments: kept.path = XdgFolder("XDG_DOCUMENTS_DIR", "Documents"); break;
            case kFolderCount: break;
        }
        kept.exists = !kept.path.empty();
    }
    return kept.exists ? kept.path.c_str() : nullptr;
}
}

const char* GetBundlePath() { return Fetch(kFolderBundle); }
const char* GetLibraryPath() { return Fetch(kFolderLibrary); }
const char* GetCachesPath() { return Fetch(kFolderCaches); }
const char* GetDocumentsPath() { return Fetch(kFolderDocuments); }

// Marking the slot as fetched stops Fetch from replacing this path with the executable's folder.
// Null or an empty path makes GetBundlePath return null; it does not bring the default back.
void SetBundlePath(const char* path)
{
    Mutex::AutoLock guard(s_Mutex);
    KeptFolder& kept = s_Folders[kFolderBundle];
    kept.path = path != nullptr ? path : "";
    kept.fetched = true;
    kept.exists = !kept.path.empty();
}

// Also drops a path given to SetBundlePath, so the next bundle query falls back to the
// executable's folder. Pointers handed out earlier must not be used after this.
void ResetPlatformFolders()
{
    Mutex::AutoLock guard(s_Mutex);
    for (KeptFolder& kept : s_Folders)
        kept = KeptFolder();
}
