#pragma once
// Included only by IntHashMap.h and StringHashMap.h: the hash-map library is
// heavy, so no widely included header may pull it in.
#include <sparsehash/dense_hash_map>
#include <utility>

#include "Runtime/Core/Containers/LabelledAllocator.h"

// A dense_hash_map whose bucket array lives under a memory label. Growth,
// shrinking and probing are the library's own, with its defaults: 32 buckets
// at first, grown when an insertion would fill more than half of them, shrunk
// (at the next insertion) once erasing leaves fewer than a fifth live. The
// owner sets the empty key, then the deleted key, before inserting or erasing;
// the two must differ and are never stored. Not locked: one thread at a time.
// Buckets of a new or cleared map (the library's default start).
constexpr size_t kHashMapStartingBuckets = 32;

template <typename Key, typename Value, typename Hash, typename Equal>
class LabelledDenseHashMap
    : public google::dense_hash_map<Key, Value, Hash, Equal, LabelledAllocator<std::pair<const Key, Value>>>
{
    using Base = google::dense_hash_map<Key, Value, Hash, Equal, LabelledAllocator<std::pair<const Key, Value>>>;

public:
    using typename Base::allocator_type;

    explicit LabelledDenseHashMap(MemoryLabel label = kMemHashMap) : Base(0, Hash(), Equal(), allocator_type(label)) {}
    LabelledDenseHashMap(const Key& emptyKey, const Key& deletedKey, MemoryLabel label = kMemHashMap) : LabelledDenseHashMap(label)
    {
        this->set_empty_key(emptyKey);
        this->set_deleted_key(deletedKey);
    }

    // Back to 32 empty buckets. The library's own clear drops to its 4-bucket
    // minimum; asking room for 15 keys (just under half of 32) restores 32.
    void clear()
    {
        Base::clear();
        Base::resize(kHashMapStartingBuckets / 2 - 1);
    }

    MemoryLabel get_memory_label() const { return this->get_allocator().get_memory_label(); }

    // The library swaps the bucket arrays but not the allocators; maps of
    // different labels exchange their contents by copying instead, so each
    // array is always freed under the label it was taken with.
    void swap(LabelledDenseHashMap& other)
    {
        if (get_memory_label() == other.get_memory_label())
        {
            Base::swap(other);
            return;
        }
        LabelledDenseHashMap copy(*this);
        Base::operator=(other);
        other.Base::operator=(copy);
    }
};
