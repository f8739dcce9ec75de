/*
 * Checks how the manager shares one reference-counted cache per key between users that come and
 * go. Acquire looks a key up and registers a new cache on a miss, Release gives the reference
 * back, and two static counters show whether the caches made were also freed. The first test
 * follows the reference count step by step on one thread; the second lets two threads race on the
 * same few keys.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Caches as the method cache makes them: on the heap, freed by their last
// reference, counted so that a cache freed twice or never shows.
struct CountedCache : ScriptCacheRecord
{
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> freed{0};

    static CountedCache* Make(uint64_t key)
    {
        CountedCache* cache = new CountedCache;
        cache->key = key;
        // Deletes through the type that was allocated, so whoever drops the last reference needs
        // to know only the record.
        cache->destroy = [](ScriptCacheRecord* record) {
            ++freed;
            delete static_cast<CountedCache*>(record);
        };
        ++made;
        return cache;
    }
};

// A user's acquisition: the registered cache, or a new one registered,
// with the caller's reference in both cases.
ScriptCacheRecord* Acquire(ScriptingManager& manager, uint64_t key)
{
    // A hit already carries a reference for the caller, so each successful lookup must be paired
    // with a Release.
    if (ScriptCacheRecord* cache = manager.FindScriptCache(key))
        return cache;
    CountedCache* made = CountedCache::Make(key);
    ScriptCacheRecord* registered = manager.RegisterScriptCache(made);
    // Another thread may have registered the key between the failed lookup and this registration;
    // the earlier cache then wins.
    if (registered != made)
        made->destroy(made);  // never registered: only its own reference
    return registered;
}

void Release(ScriptingManager& manager, ScriptCacheRecord* cache)
{
    // Read before the decrement: once this reference is gone, another thread may free the cache.
    const uint64_t key = cache->key;
    if (cache->references.fetch_sub(1) - 1 > 0)
        manager.ReleaseScriptCache(key, cache);
    else
        cache->destroy(cache);
}

class ScriptCacheRegistry : public ::testing::Test
{
protected:
    ScriptCacheRegistry() : manager(*NewTestObject<VurdelManager>())
    {
        // The counters are static and outlive a test, so they start from zero here.
        CountedCache::made = 0;
        CountedCache::freed = 0;
    }
    ~ScriptCacheRegistry() override { Object::DestroyObjectImmediately(&manager); }

    VurdelManager& manager;
};

TEST_F(ScriptCacheRegistry, TheFirstCacheStaysAndTheLastUserFreesItWithItsEntry)
{
    ScriptCacheRecord* first = Acquire(manager, 7);
    EXPECT_EQ(first->references.load(), 2) << "the registry's and the user's";
    EXPECT_EQ(Acquire(manager, 7), first);
    CountedCache* rival = CountedCache::Make(7);
    EXPECT_EQ(manager.RegisterScriptCache(rival), first) << "an existing cache stays";
    rival->destroy(rival);
    // One for the registry, two from Acquire and one from registering the rival, which handed back
    // the first cache.
    EXPECT_EQ(first->references.load(), 4);

    Release(manager, first);
    Release(manager, first);
    ScriptCacheRecord* again = manager.FindScriptCache(7);
    EXPECT_EQ(again, first) << "still used";
    Release(manager, again);
    EXPECT_EQ(CountedCache::freed.load(), 1) << "only the rival";
    // The count went 4, 3, 2, then 3 with the lookup and 2 again. This release leaves 1, the
    // registry's own, so the entry goes and the cache with it.
    Release(manager, first);
    EXPECT_EQ(manager.FindScriptCache(7), nullptr);
    EXPECT_EQ(CountedCache::made.load(), 2);
    EXPECT_EQ(CountedCache::freed.load(), 2);
}

TEST_F(ScriptCacheRegistry, TheLoadingAndTheMainThreadAcquireAndReleaseOneClassesCacheTogether)
{
    constexpr int kRounds = 2000;
    constexpr uint64_t kKeys = 3;
    auto work = [this](int offset) {
        for (int round = 0; round < kRounds; ++round)
        {
            // Round 0 uses key 1 on the main thread and key 2 on the other; with three keys the
            // threads keep meeting on the same entries.
            const uint64_t key = static_cast<uint64_t>(round + offset) % kKeys + 1;
            ScriptCacheRecord* cache = Acquire(manager, key);
            EXPECT_EQ(cache->key, key);
            EXPECT_GE(cache->references.load(), 2);
            Release(manager, cache);
        }
    };
    std::thread loading(work, 1);
    work(0);
    loading.join();
    for (uint64_t key = 1; key <= kKeys; ++key)
        EXPECT_EQ(manager.FindScriptCache(key), nullptr);
    // Holds also for caches that lost the race to register, since Acquire destroys those itself.
    EXPECT_EQ(CountedCache::freed.load(), CountedCache::made.load());
}
}
