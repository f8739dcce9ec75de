#pragma once
// The map from instance ID to live object. The object model's own (Object.h
// sees it only for the inline main-thread lookup): everyone else goes through
// Object's lookups, which own the locking rules.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Objects/ObjectLimits.h"

class Object;

// Open addressing with linear probing over a power-of-two bucket array that
// never holds fewer than kInstanceIDMapInitialBuckets. The key -1 marks an
// empty bucket; -2 is refused as well, so neither is ever a valid instance ID.
// Erasing shifts the rest of the probe run back instead of leaving a deleted
// marker, so a lookup stops at the first empty bucket however many objects
// came and went. Instance IDs step by 2, so the hash drops the low bit; the
// bits above the lowest five pass a multiplicative (golden-ratio) spread.
// Not locked: the object model decides who may touch it when.
class InstanceIDMap
{
public:
    InstanceIDMap() { Allocate(kInstanceIDMapInitialBuckets); }
    ~InstanceIDMap() { KESTU_FREE(kMemBaseObject, m_Buckets); }
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    Object* Find(InstanceID id) const
    {
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return nullptr;
        for (size_t index = HomeBucket(id);; index = (index + 1) & m_Mask)
        {
            const Bucket& bucket = m_Buckets[index];
            if (bucket.key == id)
                return bucket.value;
            if (bucket.key == kInstanceIDMapEmptyKey)
                return nullptr;
        }
    }
    bool Contains(InstanceID id) const
    {
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return false;
        return m_Buckets[FindBucket(id)].key == id;
    }

    void Insert(InstanceID id, Object* object)
    {
        AssertMsg(id != kInstanceIDMapEmptyKey && id != kInstanceIDMapDeletedKey, "instance IDs -1 and -2 are never valid");
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return;
        size_t index = FindBucket(id);
        if (m_Buckets[index].key == id)
        {
            m_Buckets[index].value = object;
            return;
        }
        if (m_PendingShrink || m_Size + 1 > m_BucketCount / 2)
        {
            Rebuild(WantedBuckets(m_Size + 1));
            index = FindBucket(id);
        }
        m_Buckets[index] = {id, object};
        ++m_Size;
    }

    void Erase(InstanceID id)
    {
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return;
        size_t hole = FindBucket(id);
        if (m_Buckets[hole].key != id)
            return;
        // Pull later entries of the run back into the hole when their home
        // bucket does not lie between the hole and where they sit.
        for (size_t next = (hole + 1) & m_Mask; m_Buckets[next].key != kInstanceIDMapEmptyKey; next = (next + 1) & m_Mask)
        {
            const size_t home = HomeBucket(m_Buckets[next].key);
            if (((next - home) & m_Mask) >= ((next - hole) & m_Mask))
            {
                m_Buckets[hole] = m_Buckets[next];
                hole = next;
            }
        }
        m_Buckets[hole].key = kInstanceIDMapEmptyKey;
        m_Buckets[hole].value = nullptr;
        --m_Size;
        // Shrinking waits for the next insertion, so erasing many objects in
        // a row never rebuilds the table in between.
        if (m_BucketCount > kInstanceIDMapInitialBuckets && m_Size < m_BucketCount / 5)
            m_PendingShrink = true;
    }

    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_BucketCount; }

    // Visits every entry in bucket order. The function must not insert or erase.
    template <class Function>
    void ForEach(Function&& function) const
    {
        for (size_t index = 0; index < m_BucketCount; ++index)
        {
            const Bucket& bucket = m_Buckets[index];
            if (bucket.key != kInstanceIDMapEmptyKey)
                function(bucket.key, bucket.value);
        }
    }

private:
    struct Bucket
    {
        InstanceID key;
        Object* value;
    };

    // IDs handed out together (a loaded file's objects) keep their order
    // within runs of 32 buckets, so walking them in ID order stays within a
    // few cache lines; the runs themselves are spread.
    size_t HomeBucket(InstanceID id) const
    {
        uint32_t key = static_cast<uint32_t>(id);
        key = (key >> 1) | (key << 31);
        const uint32_t run = ((key >> 5) * 0x9E3779B9u) >> m_Shift;
        return static_cast<size_t>((key & 0x1Fu) ^ run) & m_Mask;
    }
    // The bucket holding the ID, or the empty bucket where it would go.
    size_t FindBucket(InstanceID id) const
    {
        size_t index = HomeBucket(id);
        while (m_Buckets[index].key != id && m_Buckets[index].key != kInstanceIDMapEmptyKey)
            index = (index + 1) & m_Mask;
        return index;
    }

    // Smallest power of two, not below the initial count, that keeps the
    // entries at or under half of it.
    static size_t WantedBuckets(size_t entries)
    {
        size_t count = kInstanceIDMapInitialBuckets;
        while (entries > count / 2)
            count *= 2;
        return count;
    }

    void Allocate(size_t count)
    {
        m_Buckets = static_cast<Bucket*>(KESTU_MALLOC_ALIGNED(kMemBaseObject, count * sizeof(Bucket), 64));
        for (size_t index = 0; index < count; ++index)
            m_Buckets[index] = {kInstanceIDMapEmptyKey, nullptr};
        m_BucketCount = count;
        m_Mask = count - 1;
        unsigned bits = 0;
        while ((size_t(1) << bits) < count)
            ++bits;
        m_Shift = 32 - bits;
    }

    void Rebuild(size_t count)
    {
        m_PendingShrink = false;
        if (count == m_BucketCount)
            return;
        Bucket* const old = m_Buckets;
        const size_t oldCount = m_BucketCount;
        Allocate(count);
        for (size_t index = 0; index < oldCount; ++index)
        {
            if (old[index].key != kInstanceIDMapEmptyKey)
                m_Buckets[FindBucket(old[index].key)] = old[index];
        }
        KESTU_FREE(kMemBaseObject, old);
    }

    static_assert((kInstanceIDMapInitialBuckets & (kInstanceIDMapInitialBuckets - 1)) == 0, "bucket counts are powers of two");

    Bucket* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    size_t m_Mask = 0;
    unsigned m_Shift = 0;
    size_t m_Size = 0;
    bool m_PendingShrink = false;
};
