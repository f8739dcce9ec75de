/*
 * Sets up the process's disk caches and works out where their folders lie. The first
 * GetCacheRegistry call builds the registry, adds the shared cache, whose index is then read on
 * another thread, and clears leftovers from the staging folder. The folder functions derive their
 * paths from the library folder and touch the disk only to check for or make a folder.
 */
#include "Runtime/Files/DiskCache/CacheRegistry.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/DiskCache/DiskCache.h"
#include "Runtime/Files/DiskCache/DiskCacheLimits.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/Local/PlatformFolders.h"

namespace
{
// Serialises folder creation across all caches.
Mutex s_CreateFolderMutex;
}

CacheRegistry& GetCacheRegistry()
{
    static CacheRegistry* registry = [] {
        CacheRegistry* made = new CacheRegistry();
        made->Initialize();
        return made;
    }();
    return *registry;
}

void CacheRegistry::Initialize()
{
    // Dropping the old caches first lets a repeated call start afresh instead of adding a second
    // shared cache.
    ClearCaches();
    AddCache(kDiskCacheSharedName, kDiskCacheUnlimitedSize);
    CleanTempFolder();
}

bool CacheRegistry::AddCache(const char* name, uint64_t maximumSize)
{
    DiskCache* cache = KESTU_NEW(DiskCache, kMemDefault)();
    caches.push_back(cache);
    cache->SetName(name);
    // The path must be set before StartIndexRead, which reads the cache's stored info from it. The
    // folder is not made here.
    cache->SetPath(GetCacheFolder(name, false));
    cache->SetMaximumSize(maximumSize);
    cache->StartIndexRead(true);
    activeCache = cache;
    return true;
}

void CacheRegistry::ClearCaches()
{
    // This gives up the registry's reference only; a cache that is still referenced elsewhere
    // lives on.
    for (DiskCache* cache : caches)
        cache->Release();
    caches.clear();
    // The cache may just have been deleted, so the pointer must not outlive the list.
    activeCache = nullptr;
}

core::string GetCacheRoot()
{
    const char* library = GetLibraryPath();
    if (library == nullptr)
        return core::string();
    return AppendPathName(library, kDiskCacheRootName);
}

core::string GetCacheFolder(const char* name, bool create)
{
    if (name[0] == '\0' && !create)
        return GetCacheRoot();
    const core::string folder = AppendPathName(GetCacheRoot(), name);
    return create ? CreateCacheFolder(folder.c_str()) : folder;
}

core::string CreateCacheFolder(const char* folder)
{
    // A folder that is already there is answered without taking the lock.
    if (DirectoryExists(folder))
        return core::string(folder);
    Mutex::AutoLock lock(s_CreateFolderMutex);
    return CreateDirectoryRecursive(folder) ? core::string(folder) : core::string();
}

void CleanTempFolder()
{
    const core::string staging = GetCacheFolder(kDiskCacheStagingName, false);
    if (!DirectoryExists(staging.c_str()))
        return;
    PathSet elements;
    // Full paths, as IsLocked does not resolve its path.
    ListFolder(staging.c_str(), kEnumerateEverything, elements, kListFullPaths);
    for (const core::string& element : elements)
    {
        const core::string lockFile = AppendPathName(element, kDiskCacheLockFileName);
        // IsLocked is asked only when the lock file exists. Elements without one, loose files
        // included, are deleted, and so are folders whose lock file is there but not held.
        if (!FileExists(lockFile.c_str()) || !IsLocked(element.c_str()))
            DeletePath(element.c_str());
    }
}
