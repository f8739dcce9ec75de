/*
 * Keeps the index of one cache folder: which item folders exist, their sizes and when they were
 * last used. StartIndexRead loads the stored expiration time and starts ReadIndex on the cache's
 * thread, which measures the folders and passes them to AddEntry, where expired ones are deleted.
 * Afterwards TouchEntry renews items and EnsureSpace deletes some to make room. The entries and
 * bytesUsed change only under the mutex, while indexReady both announces a finished index and
 * tells a running read to stop.
 */
#include "Runtime/Files/DiskCache/DiskCache.h"

#include <map>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Files/DiskCache/CacheRegistry.h"
#include "Runtime/Files/DiskCache/DiskCacheInfo.h"
#include "Runtime/Files/DiskCache/DiskCacheLimits.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/FileUtilities.h"

namespace
{
// Gives each cache made in this process the next number, starting at 0.
std::atomic<int32_t> s_NextCacheID{0};

using FolderSizes = std::map<core::string, uint64_t>;

// Each folder that directly holds files becomes one item of their bytes; the
// cache folder's own files (its "__info") are never listed.
void CollectFolderSizes(const char* folder, bool topLevel, FolderSizes& sizes)
{
    // Full paths: IsLocked takes its path as given, so an item path relative
    // to the current directory would never be seen locked.
    PathSet elements;
    // At the top level both kinds of file are skipped, leaving the subfolders; below it everything
    // is listed.
    ListFolder(folder, topLevel ? kSkipHiddenFiles | kSkipVisibleFiles : kEnumerateEverything, elements, kListFullPaths);
    uint64_t sum = 0;
    for (const core::string& element : elements)
    {
        if (DirectoryExists(element.c_str()))
            CollectFolderSizes(element.c_str(), false, sizes);
        else
            sum += GetFileLength(element.c_str());
    }
    // A folder's sum leaves out its subfolders, which become items of their own: files of 100 and
    // 50 bytes in "a" and 30 in "a/b" give 150 and 30. Folders without any bytes are left out.
    if (sum != 0)
        sizes[core::string(folder)] = sum;
}
}

DiskCache::DiskCache()
    : label(kMemDefault), id(s_NextCacheID.fetch_add(1)), expirationTime(kDiskCacheNoExpiration), expirationDelay(kDiskCacheExpirationDelaySeconds)
{
}

DiskCache::~DiskCache()
{
    // Stops the index routine at its next item.
    indexReady.store(true, std::memory_order_release);
    // The routine uses this object's members, so it must have ended before they are destroyed. Its
    // folder walk does not check the flag, so the wait can last until the walk is done.
    thread.WaitForExit(true);
}

void DiskCache::Release()
{
    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    if (refCount.fetch_sub(1) == 1)
        KESTU_DELETE(this, static_cast<MemoryLabel>(label));
}

bool DiskCache::StartIndexRead(bool async)
{
    // This default holds only when the cache has no stored info to replace it.
    expirationTime = DiskCacheNow() + expirationDelay;
    int64_t stored = 0;
    if (ReadCacheInfo(path.c_str(), &stored, nullptr))
        expirationTime = stored;
    // Without async no folders are scanned: the index counts as ready with the entries it already
    // has.
    if (!async)
    {
        indexReady.store(true, std::memory_order_release);
        return true;
    }
    // A read still running from an earlier start stops first.
    indexReady.store(true, std::memory_order_release);
    thread.WaitForExit(true);
    // Cleared only after the old routine has ended, because that routine sets the flag as it
    // finishes. The new one would stop before its first item if it found the flag still set.
    indexReady.store(false, std::memory_order_release);
    {
        Mutex::AutoLock lock(mutex);
        // The new scan adds every item again, so old entries and bytes would otherwise be counted
        // twice.
        bytesUsed = 0;
        entries.clear();
    }
    thread.SetName("ReadCacheIndex");
    thread.Run(&DiskCache::ReadIndex, this);
    return true;
}

void* DiskCache::ReadIndex(void* record)
{
    DiskCache& cache = *static_cast<DiskCache*>(record);
    FolderSizes sizes;
    CollectFolderSizes(cache.path.c_str(), true, sizes);
    for (const auto& [folder, bytes] : sizes)
    {
        // Stopping early still writes the info and sets the flag below, so ready does not imply a
        // complete index.
        if (cache.IsIndexReady() || cache.thread.IsQuitSignaled())
            break;
        cache.AddEntry(folder.c_str(), bytes);
    }
    // WriteInfo reads the entries without locking, so the mutex is taken for it here, after the
    // loop in which AddEntry locks for itself.
    Mutex::AutoLock lock(cache.mutex);
    cache.WriteInfo();
    cache.indexReady.store(true, std::memory_order_release);
    return nullptr;
}

void DiskCache::WriteInfo()
{
    // Stores the first entry's access time along with the expiration time, or 0 when there are no
    // entries.
    WriteCacheInfo(path.c_str(), expirationTime, entries.empty() ? 0 : entries.begin()->lastAccess);
}

core::string DiskCache::GetItemPath(const char* itemName, bool create) const
{
    const core::string item = AppendPathName(path, itemName);
    // With create set, an empty string means that the folder could not be made.
    return create ? CreateCacheFolder(item.c_str()) : item;
}

void DiskCache::AddEntry(const char* itemPath, uint64_t size)
{
    int32_t time = 0;
    const bool known = ReadItemInfo(itemPath, &time, nullptr);
    // With a delay of 100 and the time at 1000, an item last used at 899 is deleted and one at 900
    // stays. Items with no info or a time below 1 do not expire here.
    if (known && time >= 1 && time < DiskCacheNow() - expirationDelay)
    {
        DeletePath(itemPath);
        return;
    }
    Mutex::AutoLock lock(mutex);
    bytesUsed += size;
    entries.insert(DiskCacheEntry{core::string(itemPath), size, known ? time : 0});
}

void DiskCache::TouchEntry(const char* itemPath, int64_t time)
{
    Mutex::AutoLock lock(mutex);
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->path == itemPath)
        {
            // The entry is copied, erased and inserted again instead of being changed in place, so
            // the container places it by its new value. The erase ends the iterator, hence the
            // return. An unknown path changes nothing.
            DiskCacheEntry moved = *it;
            entries.erase(it);
            moved.lastAccess = time;
            entries.insert(std::move(moved));
            return;
        }
    }
}

bool DiskCache::EnsureSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(mutex);
    // The signed comparison covers a cache that is over its limit: with a maximum of 100 and 130
    // used, the room is -30 and 20 bytes do not fit. Deleting a 60-byte item leaves 70 used, and
    // they do.
    auto fits = [&] { return static_cast<int64_t>(maximumSize - bytesUsed) >= static_cast<int64_t>(bytes); };
    for (auto it = entries.begin(); it != entries.end() && !fits();)
    {
        const char* folder = it->path.c_str();
        // Only a folder that was really deleted gives back its bytes; a locked one stays in the
        // index and the search moves on.
        if (DirectoryExists(folder) && !IsLocked(folder) && DeletePath(folder))
        {
            bytesUsed -= it->size;
            it = entries.erase(it);
        }
        else
            ++it;
    }
    // False means that even these deletions were not enough, and they are not undone. True
    // reserves nothing: bytesUsed does not include the requested bytes.
    return fits();
}

uint64_t DiskCache::GetBytesUsed()
{
    Mutex::AutoLock lock(mutex);
    return bytesUsed;
}

std::vector<DiskCacheEntry> DiskCache::GetEntries()
{
    Mutex::AutoLock lock(mutex);
    // A copy, so the caller can walk it without the mutex, though later changes do not show in it.
    return std::vector<DiskCacheEntry>(entries.begin(), entries.end());
}
