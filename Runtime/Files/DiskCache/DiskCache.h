#pragma once
#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

// One indexed item of a cache: a folder and the bytes of its files.
struct DiskCacheEntry
{
    core::string path;
    uint64_t size = 0;
    int64_t lastAccess = 0; // POSIX seconds; 0 when unknown (never expires)
};

// A folder of items under the cache root (label Default). The index of items
// is built from the folder by the thread "ReadCacheIndex"; clients may add,
// touch and evict items on any thread meanwhile. Reference-counted: the last
// Release stops the index thread and frees the cache.
class DiskCache
{
public:
    DiskCache();
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    void Retain() { refCount.fetch_add(1); }
    void Release();

    // Sets the expiration time (from the cache info file when it has one) and
    // with async reads the index on the cache's thread; without it the index
    // stays as it is.
    bool StartIndexRead(bool async);
    // False while the index thread runs.
    bool IsIndexReady() const { return indexReady.load(std::memory_order_acquire); }

    core::string GetItemPath(const char* itemName, bool create) const;
    // An item whose info file says it was last used more than 150 days ago is
    // deleted instead of indexed.
    void AddEntry(const char* itemPath, uint64_t size);
    void TouchEntry(const char* itemPath, int64_t time);
    // Deletes the oldest unlocked items until bytes more would fit.
    bool EnsureSpace(uint64_t bytes);

    const core::string& GetName() const { return name; }
    const core::string& GetPath() const { return path; }
    int32_t GetID() const { return id; }
    int64_t GetExpirationTime() const { return expirationTime; }
    uint64_t GetBytesUsed();
    uint64_t GetMaximumSize() const { return maximumSize; }
    // A copy of the index, oldest first.
    std::vector<DiskCacheEntry> GetEntries();

    void SetName(const char* text) { name = text; }
    void SetPath(const core::string& folder) { path = folder; }
    void SetMaximumSize(uint64_t size) { maximumSize = size; }

private:
    struct OlderFirst
    {
        bool operator()(const DiskCacheEntry& a, const DiskCacheEntry& b) const { return a.lastAccess < b.lastAccess; }
    };

    static void* ReadIndex(void* cache);
    void WriteInfo();

    int32_t label;
    std::atomic<int32_t> refCount{1};
    int32_t id;
    core::string name;
    core::string path;
    int64_t expirationTime;
    uint64_t bytesUsed = 0;
    uint64_t maximumSize = 0;
    int32_t expirationDelay;
    Thread thread;
    Mutex mutex;
    std::atomic<bool> indexReady{true};
    std::multiset<DiskCacheEntry, OlderFirst> entries;
};
