#pragma once
// Internal to the instance-ID remapper: one direction of its mapping, an
// open-addressing table of (instance ID, file index, path ID) entries with
// linear probing over a power-of-two bucket array. Instance ID 0 marks an
// empty bucket (the remapper hands out only positive IDs). Erasing shifts the
// rest of the probe run back instead of leaving a deleted marker, so files
// loaded and unloaded again and again never fill the table with tombstones.
// HashOf maps an entry to a 64-bit key whose low 5 bits pick the bucket
// within a run of 32 and whose higher bits, spread by Fibonacci hashing, pick
// the run: keys in sequence (a file's path IDs, the IDs handed out for them) land
// in neighbouring buckets and are entered and found in cache order, while
// keys that differ only in high bits still spread over the whole table.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/InstanceID.h"

struct InstanceIDRemapEntry
{
    InstanceID id;
    int32_t fileIndex;
    int64_t pathID;
};

template <class HashOf>
class InstanceIDRemapTable
{
public:
    explicit InstanceIDRemapTable(MemoryLabel label) : m_Label(label) { Allocate(kMinBuckets); }
    ~InstanceIDRemapTable() { KESTU_FREE(m_Label, m_Buckets); }
    InstanceIDRemapTable(const InstanceIDRemapTable&) = delete;
    InstanceIDRemapTable& operator=(const InstanceIDRemapTable&) = delete;

    // The entry of the given key that match accepts, or null.
    template <class Match>
    const InstanceIDRemapEntry* Find(uint64_t key, Match match) const
    {
        for (size_t index = HomeBucket(key);; index = (index + 1) & m_Mask)
        {
            const InstanceIDRemapEntry& bucket = m_Buckets[index];
            if (bucket.id == 0)
                return nullptr;
            if (match(bucket))
                return &bucket;
        }
    }

    // The entry must not be in the table yet.
    void Insert(const InstanceIDRemapEntry& entry)
    {
        if (m_PendingShrink || m_Size + 1 > m_BucketCount / 2)
            Rebuild(WantedBuckets(m_Size + 1));
        m_Buckets[EmptyBucketFor(HashOf()(entry))] = entry;
        ++m_Size;
    }

    // Room for extra more entries without growing on the way.
    void Reserve(size_t extra)
    {
        const size_t wanted = WantedBuckets(m_Size + extra);
        if (wanted > m_BucketCount)
            Rebuild(wanted);
        else
            m_PendingShrink = false;
    }

    template <class Match>
    bool Erase(uint64_t key, Match match)
    {
        size_t hole = HomeBucket(key);
        for (;; hole = (hole + 1) & m_Mask)
        {
            if (m_Buckets[hole].id == 0)
                return false;
            if (match(m_Buckets[hole]))
                break;
        }
        // Pull later entries of the run back into the hole when their home
        // bucket does not lie between the hole and where they sit.
        for (size_t next = (hole + 1) & m_Mask; m_Buckets[next].id != 0; next = (next + 1) & m_Mask)
        {
            const size_t home = HomeBucket(HashOf()(m_Buckets[next]));
            if (((next - home) & m_Mask) >= ((next - hole) & m_Mask))
            {
                m_Buckets[hole] = m_Buckets[next];
                hole = next;
            }
        }
        m_Buckets[hole] = {};
        --m_Size;
        // Shrinking waits for the next insertion, so unloading a whole file
        // never rebuilds the table in between.
        if (m_BucketCount > kMinBuckets && m_Size < m_BucketCount / 8)
            m_PendingShrink = true;
        return true;
    }

    size_t Size() const { return m_Size; }

private:
    static constexpr size_t kMinBuckets = 64;

    // Runs of 32 entries keep a sequence within a few cache lines and still
    // leave a displaced run only a short walk.
    size_t HomeBucket(uint64_t key) const
    {
        const uint64_t run = ((key >> 5) * 0x9E3779B97F4A7C15ull) >> m_Shift;
        return static_cast<size_t>((key & 0x1F) ^ run) & m_Mask;
    }
    size_t EmptyBucketFor(uint64_t key) const
    {
        size_t index = HomeBucket(key);
        while (m_Buckets[index].id != 0)
            index = (index + 1) & m_Mask;
        return index;
    }

    // Smallest power of two, not below the minimum, that keeps the entries at
    // or under half of it.
    static size_t WantedBuckets(size_t entries)
    {
        size_t count = kMinBuckets;
        while (entries > count / 2)
            count *= 2;
        return count;
    }

    void Allocate(size_t count)
    {
        m_Buckets = static_cast<InstanceIDRemapEntry*>(KESTU_MALLOC_ALIGNED(m_Label, count * sizeof(InstanceIDRemapEntry), 64));
        for (size_t index = 0; index < count; ++index)
            m_Buckets[index] = {};
        m_BucketCount = count;
        m_Mask = count - 1;
        unsigned bits = 0;
        while ((size_t(1) << bits) < count)
            ++bits;
        m_Shift = 64 - bits;
    }

    void Rebuild(size_t count)
    {
        m_PendingShrink = false;
        if (count == m_BucketCount)
            return;
        InstanceIDRemapEntry* const old = m_Buckets;
        const size_t oldCount = m_BucketCount;
        Allocate(count);
        for (size_t index = 0; index < oldCount; ++index)
        {
            if (old[index].id != 0)
                m_Buckets[EmptyBucketFor(HashOf()(old[index]))] = old[index];
        }
        KESTU_FREE(m_Label, old);
    }

    InstanceIDRemapEntry* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    size_t m_Mask = 0;
    unsigned m_Shift = 0;
    size_t m_Size = 0;
    bool m_PendingShrink = false;
    MemoryLabel m_Label;
};
