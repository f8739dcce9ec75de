/*
 * Collects objects that arrived together, sorts them into buckets by class, and then checks and
 * awakes them bucket by bucket. A caller fills the queue, may register the objects, and then runs
 * either AwakeAll, which checks and repairs first, or AwakeInOrder, which only awakes.
 * Registration uses the stored pointers; checks and awakenings look objects up by instance ID,
 * since one callback may destroy another queued object. The registered repairs are shared by all
 * queues and run around the checks.
 */
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"

#include <algorithm>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"

namespace
{
// The values are indices into m_Buckets and also the awake order, so renumbering one changes when
// its classes awake.
enum AwakeBucket : int
{
    kBucketManagers = 0,
    kBucketGameObjects = 1,
    kBucketTransforms = 2,
    kBucketTextures = 3,
    kBucketShaders = 4,
    kBucketMaterials = 5,
    kBucketOther = 7,
    kBucketCanvases = 8,
    kBucketRigidbodies = 9,
    kBucketComponents = 12,
    kBucketAnimators = 13,
    kBucketScripts = 15,
};

bool ByInstanceID(const AwakeAfterLoadQueue::Item& a, const AwakeAfterLoadQueue::Item& b)
{
    return a.instanceID < b.instanceID;
}

// Only the pointer is kept, so the registered structure must outlive its registration.
const LoadedObjectsRepairs* s_Repairs = nullptr;

// Slots per item up to which placing items by their ID beats comparing them.
constexpr uint64_t kPlacementSlotsPerItem = 4;

// A load's IDs lie close together (they are handed out in sequence, two
// apart): each item is placed at its distance from the smallest ID, which is
// linear, where the table's hash order would cost a full comparison sort.
void SortItemsByInstanceID(dynamic_array<AwakeAfterLoadQueue::Item>& items)
{
    // Also returns for an empty bucket, so the smallest and largest items below exist.
    if (std::is_sorted(items.begin(), items.end(), ByInstanceID))
        return;
    const auto [lowest, highest] = std::minmax_element(items.begin(), items.end(), ByInstanceID);
    // IDs 104, 100 and 102 span 4, which halves to 2 and gives 3 slots. The difference is taken in
    // 64 bits so that IDs far apart do not overflow.
    const uint64_t slotCount = (static_cast<uint64_t>(int64_t(highest->instanceID) - lowest->instanceID) >> 1) + 1;
    if (slotCount > kPlacementSlotsPerItem * items.size())
    {
        // A few widely scattered IDs would need a huge, mostly empty slot table.
        std::sort(items.begin(), items.end(), ByInstanceID);
        return;
    }
    const InstanceID base = lowest->instanceID;
    constexpr uint32_t kFree = ~0u;
    dynamic_array<uint32_t> slots(static_cast<size_t>(slotCount), kFree, kMemTempAlloc);
    for (size_t i = 0; i < items.size(); ++i)
    {
        // For 104, 100 and 102 the slots are 2, 0 and 1. A slot stores the item's index, and the
        // items themselves stay untouched until the swap, so the fallback can still sort them.
        uint32_t& slot = slots[static_cast<size_t>((int64_t(items[i].instanceID) - base) >> 1)];
        // Two items in one slot (an odd ID beside its neighbour, or an object
        // queued twice): comparing decides.
        if (slot != kFree)
        {
            std::sort(items.begin(), items.end(), ByInstanceID);
            return;
        }
        slot = static_cast<uint32_t>(i);
    }
    // Uses the bucket's own memory label, because the swap hands this storage to the bucket.
    dynamic_array<AwakeAfterLoadQueue::Item> sorted(items.get_memory_label());
    sorted.reserve(items.size());
    for (uint32_t slot : slots)
    {
        if (slot != kFree)
            sorted.push_back(items[slot]);
    }
    items.swap(sorted);
}
}

void SetLoadedObjectsRepairs(const LoadedObjectsRepairs* repairs) { s_Repairs = repairs; }
const LoadedObjectsRepairs* GetLoadedObjectsRepairs() { return s_Repairs; }

// The first rule that matches decides. Buckets 6, 10, 11 and 14 belong to
// classes this engine does not have, so they stay empty.
int AwakeBucketOfClass(const TypeRecord* type)
{
    // A bucket given by the script services wins over the class rules. It is used as an index
    // unchecked, so it has to lie within 0 to 15.
    const int scripted = GetScriptLoadBucket(type->runtimeTypeIndex);
    if (scripted != kNoScriptLoadBucket)
        return scripted;
    // The tests go from narrow to broad: a class named here must be tested before a base class it
    // derives from, or it lands in the general bucket. The comparisons with == take only that very
    // class; its subclasses go on to the later tests.
    if (type->IsDerivedFrom(&NativeType::Transform))
        return kBucketTransforms;
    if (type == &NativeType::VurdelBehaviour)
        return kBucketScripts;
    if (type == &NativeType::GameObject)
        return kBucketGameObjects;
    if (type == &NativeType::Animator)
        return kBucketAnimators;
    if (type == &NativeType::Rigidbody)
        return kBucketRigidbodies;
    if (type == &NativeType::Canvas)
        return kBucketCanvases;
    if (type->IsDerivedFrom(&NativeType::Component))
        return kBucketComponents;
    if (type->IsDerivedFrom(&NativeType::GameManager))
        return kBucketManagers;
    if (type == &NativeType::Material)
        return kBucketMaterials;
    if (type == &NativeType::Shader)
        return kBucketShaders;
    if (type->IsDerivedFrom(&NativeType::Texture))
        return kBucketTextures;
    return kBucketOther;
}

AwakeAfterLoadQueue::AwakeAfterLoadQueue(MemoryLabel label)
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket.set_memory_label(label);
}

// Each of the fifteen buckets gets room for n items on its own, so n = 100 reserves 1500 places.
void AwakeAfterLoadQueue::Reserve(size_t n)
{
    for (int i = 1; i < kAwakeBucketCount; ++i)
        m_Buckets[i].reserve(n);
}

void AwakeAfterLoadQueue::Add(Object& object)
{
    Add(object, object.GetInstanceID(), object.GetTypeRecord());
}

void AwakeAfterLoadQueue::Add(Object& object, InstanceID instanceID, const TypeRecord* type)
{
    m_Buckets[AwakeBucketOfClass(type)].push_back({&object, instanceID, type});
}

// Works on the stored pointers, so the objects must still be alive. The lock is taken once around
// the whole queue, not per object.
void AwakeAfterLoadQueue::RegisterObjects()
{
    Object::LockInstanceIDMap();
    for (const dynamic_array<Item>& bucket : m_Buckets)
    {
        for (const Item& item : bucket)
            Object::RegisterLoadedObject(item.object);
    }
    Object::UnlockInstanceIDMap();
}

void AwakeAfterLoadQueue::AwakeBucket(int bucket, int mode)
{
    dynamic_array<Item>& items = m_Buckets[bucket];
    // Integration sorted the buckets already; checking is linear, sorting is not.
    if (!std::is_sorted(items.begin(), items.end(), ByInstanceID))
        std::sort(items.begin(), items.end(), ByInstanceID);
    const bool restrictMessages = bucket == kBucketGameObjects;
    // The previous restrictions are kept and put back afterwards, so a caller's own restriction
    // survives.
    const int32_t previous = restrictMessages ? SetExecutionRestrictions(kRestrictSendMessage) : 0;
    // An awakening may add to the queue; indices stay valid where iterators would not.
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (Object* object = ResolveInstanceID(items[i].instanceID))
            object->AwakeAfterLoad(mode);
    }
    if (restrictMessages)
        SetExecutionRestrictions(previous);
}

void AwakeAfterLoadQueue::CheckConsistencyAll()
{
    LoadedDataErrorScope damage;
    const int32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    // Only what is in memory: a repair may have destroyed an object, and
    // checking must not load anything.
    auto checkBucket = [this](int bucket) {
        const dynamic_array<Item>& items = m_Buckets[bucket];
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (Object* object = Object::IDToPointer(items[i].instanceID))
                object->CheckConsistency();
        }
    };
    // Either repair may be null on its own. Both receive the whole queue, including items whose
    // objects no longer exist.
    if (s_Repairs != nullptr && s_Repairs->beforeChecks != nullptr)
        s_Repairs->beforeChecks(*this);
    checkBucket(kBucketTransforms);
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        // Transforms had their turn above and are skipped to avoid a second check.
        if (bucket != kBucketTransforms)
            checkBucket(bucket);
    }
    if (s_Repairs != nullptr && s_Repairs->afterChecks != nullptr)
        s_Repairs->afterChecks(*this);
    SetExecutionRestrictions(previous);
}

void AwakeAfterLoadQueue::RepairAfterChecks() const
{
    // Leaves before the restrictions are touched when there is nothing to run.
    if (s_Repairs == nullptr || s_Repairs->afterChecks == nullptr)
        return;
    LoadedDataErrorScope damage;
    const int32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    s_Repairs->afterChecks(*this);
    SetExecutionRestrictions(previous);
}

void AwakeAfterLoadQueue::AwakeAll(int mode)
{
    // All buckets are checked before the first awakening, so an object that reaches another queued
    // one finds it already checked.
    CheckConsistencyAll();
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
        AwakeBucket(bucket, mode);
}

// Runs no consistency checks, and skips an object that is not in memory, where AwakeBucket would
// load it.
void AwakeAfterLoadQueue::AwakeInOrder(int mode)
{
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        dynamic_array<Item>& items = m_Buckets[bucket];
        if (bucket == kBucketScripts)
        {
            // Orders 0, 0 and -5 with IDs 10, 14 and 12 awake as 12, 14, 10. The order is asked
            // for again at each comparison, so it must not change during the sort.
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
                const int32_t orderA = GetExecutionOrder(a.instanceID, a.type);
                const int32_t orderB = GetExecutionOrder(b.instanceID, b.type);
                return orderA != orderB ? orderA < orderB : a.instanceID > b.instanceID;
            });
        }
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (Object* object = Object::IDToPointer(items[i].instanceID))
                object->AwakeAfterLoad(mode);
        }
    }
}

// After this, AwakeBucket finds the buckets in order and skips its own sort, unless something is
// added in between.
void AwakeAfterLoadQueue::SortByInstanceID()
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        SortItemsByInstanceID(bucket);
}

// Drops the items only; the objects they point to are not destroyed.
void AwakeAfterLoadQueue::Clear()
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket.clear_dealloc();
}

// Counts queued items, so an object queued twice counts twice and a destroyed one still counts.
size_t AwakeAfterLoadQueue::GetItemCount() const
{
    size_t count = 0;
    for (const dynamic_array<Item>& bucket : m_Buckets)
        count += bucket.size();
    return count;
}
