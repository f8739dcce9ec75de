/*
 * Caches method lookups by class and name in one hash table shared by all callers.
 * FindMethodCached creates the table on first use, and MethodMap::Find either returns a stored
 * entry or searches the class and stores what it found. Entries stay until the class cache
 * callbacks reset the table or it is destroyed. Nothing here locks, so calls must not overlap
 * between threads.
 */
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
// Open addressing with linear probing. A key is the class and the name's
// hash; {null, 0} marks an empty bucket ({null, 1} would mark a deleted one,
// but entries are only ever dropped all at once).
struct MethodKey
{
    ScriptingClassPtr klass;
    uint32_t nameHash;
    uint32_t padding;  // hashed with the key: always 0
};
// The raw bytes are hashed, so hidden padding could give equal keys different hashes. With 8-byte
// pointers the fields fill 8 + 4 + 4 = 16 bytes.
static_assert(sizeof(MethodKey) == 16, "bucket hashes cover the 16 key bytes");

struct Bucket
{
    MethodKey key;
    ScriptCacheMethod value;
};

class MethodMap
{
public:
    MethodMap() : m_Buckets(kMemScriptManager) { Reset(); }

    // Also shrinks a grown table back to its starting size.
    void Reset()
    {
        m_Buckets.clear();
        m_Buckets.resize_initialized(kMethodMapMinimumBuckets, Bucket{});
        m_Count = 0;
    }

    // The class must not be null, as a null class marks an empty bucket. FindMethodCached sees to
    // that.
    ScriptCacheMethod Find(ScriptingClassPtr klass, const char* name)
    {
        const MethodKey key{klass, XXHash32(name, std::strlen(name), kStringHashSeed), 0};
        size_t index = BucketOf(key);
        for (;; index = (index + 1) & Mask())
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.key.klass == nullptr)
                break;
            if (bucket.key.klass == key.klass && bucket.key.nameHash == key.nameHash)
                return bucket.value;
        }
        // A failed search is stored too, with a null method, so asking again for an absent name
        // does not search the class again.
        const ScriptingMethodPtr method = ScriptingFindMethodWithFlags(klass, name, -1, kScriptingMethodLookupInstanceOnly);
        const ScriptCacheMethod value{method, ScriptingMethodIsVirtual(method) ? uint8_t(1) : uint8_t(0)};
        Insert(key, value);
        return value;
    }

    size_t Size() const { return m_Count; }
    size_t BucketCount() const { return m_Buckets.size(); }

private:
    // Works as a modulo only while the bucket count is a power of two, so the minimum has to be
    // one; Grow keeps it by doubling.
    size_t Mask() const { return m_Buckets.size() - 1; }
    size_t BucketOf(const MethodKey& key) const { return XXHash32(&key, sizeof(key), kStringHashSeed) & Mask(); }

    void Insert(const MethodKey& key, const ScriptCacheMethod& value)
    {
        // With 64 buckets the 32nd entry triggers growth, since (31 + 1) * 2 reaches 64. Staying
        // under half full guarantees each probe an empty bucket to stop at.
        if ((m_Count + 1) * 2 >= m_Buckets.size())
            Grow();
        size_t index = BucketOf(key);
        while (m_Buckets[index].key.klass != nullptr)
            index = (index + 1) & Mask();
        m_Buckets[index] = Bucket{key, value};
        ++m_Count;
    }

    void Grow()
    {
        dynamic_array<Bucket> previous(kMemScriptManager);
        previous.swap(m_Buckets);
        m_Buckets.resize_initialized(previous.size() * 2, Bucket{});
        m_Count = 0;
        // Entries are placed anew because the mask has changed. They fill less than a quarter of
        // the doubled table, so Insert cannot grow it again here.
        for (const Bucket& bucket : previous)
        {
            if (bucket.key.klass != nullptr)
                Insert(bucket.key, bucket.value);
        }
    }

    dynamic_array<Bucket> m_Buckets;
    size_t m_Count = 0;
};

MethodMap* s_Map = nullptr;

void ResetMap()
{
    if (s_Map != nullptr)
        s_Map->Reset();
}
}

ScriptCacheMethod FindMethodCached(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return ScriptCacheMethod();
    if (s_Map == nullptr)
        CreateScriptMethodMap();
    return s_Map->Find(klass, name);
}

void CreateScriptMethodMap()
{
    if (s_Map != nullptr)
        return;
    s_Map = KESTU_NEW(MethodMap, kMemScriptManager)();
    // Classes set up anew may sit at the addresses of old ones.
    static bool registered = false;
    // The callbacks outlive DestroyScriptMethodMap, so a map created later must not register them
    // twice. ResetMap looks at s_Map when it runs and copes with null.
    if (!registered)
        RegisterScriptingClassCacheCallbacks(&ResetMap, &ResetMap);
    registered = true;
}

void DestroyScriptMethodMap()
{
    if (s_Map != nullptr)
        KESTU_DELETE(s_Map, kMemScriptManager);
    s_Map = nullptr;
}

size_t GetScriptMethodMapSize() { return s_Map != nullptr ? s_Map->Size() : 0; }
size_t GetScriptMethodMapBucketCount() { return s_Map != nullptr ? s_Map->BucketCount() : 0; }
