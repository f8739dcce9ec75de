#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;
struct TypeRecord;

// Buckets of the awake order: managers, game objects, transforms, textures,
// shaders, materials, ..., engine components, script behaviours last.
constexpr int kAwakeBucketCount = 16;
// The awake mode of objects read from files.
constexpr int kAwakeAfterLoadFromFile = 3;

// The bucket a class awakes in, 0 to 15.
int AwakeBucketOfClass(const TypeRecord* type);

// Objects that arrived together, waiting for their after-load awakening in
// class buckets. A short-lived local of the code that fills it: filled,
// optionally registered, awakened once, cleared. Filling may happen under the
// persistent manager's integration lock; awakening runs on the main thread.
class AwakeAfterLoadQueue
{
public:
    struct Item
    {
        Object* object;
        InstanceID instanceID;
        const TypeRecord* type;
    };

    explicit AwakeAfterLoadQueue(MemoryLabel label);
    AwakeAfterLoadQueue(const AwakeAfterLoadQueue&) = delete;
    AwakeAfterLoadQueue& operator=(const AwakeAfterLoadQueue&) = delete;

    // Room for n items in buckets 1 to 15; bucket 0 grows on demand.
    void Reserve(size_t n);
    void Add(Object& object);
    // The same for a caller that knows the object's ID and class: the object
    // itself is not touched (objects handed over in bulk are reached in ID
    // order afterwards, which is the order they lie in memory).
    void Add(Object& object, InstanceID instanceID, const TypeRecord* type);
    // Enters every queued object in the instance-ID map under its lock.
    void RegisterObjects();

    // Loading order: the bucket sorted by instance ID; game objects awake
    // while sending messages is restricted. Each object is looked up again
    // by its ID first (loading it when it is not in memory), so one that an
    // earlier awakening destroyed is skipped.
    void AwakeBucket(int bucket, int mode);
    // The registered repairs that come first, then every queued object's
    // CheckConsistency, transforms first (the links of the hierarchy are
    // sound before game objects walk them), then the other buckets in order,
    // then the registered repairs that come last; all while sending messages
    // is restricted. Nothing awakes yet.
    void CheckConsistencyAll();
    // The registered repairs that come last, alone, while sending messages
    // is restricted: for an arrival whose objects were checked and awoken
    // one at a time, once the last of them was.
    void RepairAfterChecks() const;
    // CheckConsistencyAll, then every bucket's awakening.
    void AwakeAll(int mode = kAwakeAfterLoadFromFile);
    // The object model's order (instantiation, activation): buckets in order,
    // each as queued, script behaviours by execution order and, for equal
    // orders, the higher instance ID first.
    void AwakeInOrder(int mode);

    // Each bucket in instance-ID order (the order the loading awakening uses).
    // IDs close together (a load's) are put in order in linear time.
    void SortByInstanceID();

    void Clear();

    const dynamic_array<Item>& GetBucket(int bucket) const { return m_Buckets[bucket]; }
    size_t GetItemCount() const;

private:
    dynamic_array<Item> m_Buckets[kAwakeBucketCount];
};

// Repairs over one whole arrival of loaded objects, for what a single
// object's CheckConsistency cannot see: before the checks (cycles of parent
// links, which the checks would walk) and after them (a transform no game
// object owns once all component lists are repaired). The object model
// registers them at start-up; null removes them. Main thread.
struct LoadedObjectsRepairs
{
    void (*beforeChecks)(const AwakeAfterLoadQueue& queue);
    void (*afterChecks)(const AwakeAfterLoadQueue& queue);
};
void SetLoadedObjectsRepairs(const LoadedObjectsRepairs* repairs);
const LoadedObjectsRepairs* GetLoadedObjectsRepairs();
