#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/String.h"

class DiskCache;

// The process's caches. Made on first use, which must come from one thread;
// never destroyed. The registry itself has no lock.
class CacheRegistry
{
public:
    // The cache clients use: the one added last (null while none was added).
    DiskCache* GetActiveCache() const { return activeCache; }
    // Empties the registry, adds "Shared" without a size limit and cleans the
    // staging folder.
    void Initialize();
    bool AddCache(const char* name, uint64_t maximumSize);
    void ClearCaches();
    const std::vector<DiskCache*>& GetCaches() const { return caches; }

private:
    std::vector<DiskCache*> caches;
    DiskCache* activeCache = nullptr;
};

CacheRegistry& GetCacheRegistry();

// The library folder joined with "KestuCache"; empty without a library folder.
core::string GetCacheRoot();
// The root joined with the name (made when create is set); the root alone for
// an empty name without create.
core::string GetCacheFolder(const char* name, bool create);
// The folder when it exists or could be made (with every folder on the way),
// else empty. Folder creation is serialised across all caches.
core::string CreateCacheFolder(const char* folder);
// Deletes every element of the staging folder that does not hold a locked "__lock".
void CleanTempFolder();
