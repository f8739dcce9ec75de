#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

namespace
{
struct BatchDeleteThread
{
    Thread thread;
    ThreadedStreamBuffer stream;
};

BatchDeleteThread* s_BatchDelete = nullptr;
BatchDeleteObserver s_Observer = nullptr;
// Messages begun on the stream and not yet committed. Publishing hands the
// thread everything written so far, so a commit publishes only once no
// earlier message is still being filled: otherwise the thread would delete
// objects of that open batch before they are unregistered.
int32_t s_OpenStreamBatches = 0;

void* BatchDeleteLoop(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleteThread*>(userData)->stream;
    for (;;)
    {
        const int32_t count = stream.ReadValueType<int32_t>();
        if (count <= 0)
            break;
        Object* const* slots = static_cast<Object* const*>(
            stream.GetReadDataPointer(static_cast<uint32_t>(count) * sizeof(Object*), kDeleteBatchPointerAlignment));
        int32_t deleted = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            if (slots[i] == nullptr)
                continue;
            Object::DeleteUnregistered(slots[i]);
            ++deleted;
        }
        // Only now may the writer reuse the message's space.
        stream.PublishReads();
        if (BatchDeleteObserver observer = __atomic_load_n(&s_Observer, __ATOMIC_ACQUIRE))
            observer(count, deleted);
    }
    stream.PublishReads();
    return nullptr;
}
}

void StartBatchDeleteThread()
{
    if (s_BatchDelete != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(BatchDeleteThread), alignof(BatchDeleteThread), kMemGarbageCollector, kAllocateOptionNone,
                                     __FILE__, __LINE__);
    s_BatchDelete = new (memory) BatchDeleteThread();
    s_BatchDelete->stream.Create(ThreadedStreamBuffer::kModeThreaded, kBatchDeleteStreamSize, kMemGarbageCollector);
    s_BatchDelete->thread.SetName("BatchDeleteObjects");
    s_BatchDelete->thread.SetPriority(kBatchDeleteThreadPriority);
    s_BatchDelete->thread.Run(&BatchDeleteLoop, s_BatchDelete);
}

void StopBatchDeleteThread()
{
    if (s_BatchDelete == nullptr)
        return;
    ThreadedStreamBuffer& stream = s_BatchDelete->stream;
    stream.WriteValueType<int32_t>(0);
    stream.PublishWrites();
    s_BatchDelete->thread.WaitForExit(true);
    s_BatchDelete->stream.Destroy();
    s_BatchDelete->~BatchDeleteThread();
    FreeWithLabel(s_BatchDelete, kMemGarbageCollector);
    s_BatchDelete = nullptr;
    s_OpenStreamBatches = 0;
}

bool IsBatchDeleteThreadRunning() { return s_BatchDelete != nullptr && s_BatchDelete->thread.IsRunning(); }

void BeginDeleteBatch(DeleteBatch& batch, int32_t count)
{
    const int32_t capacity = std::clamp<int32_t>(count, 0, kMaxObjectsPerDeleteBatch);
    batch.capacity = capacity;
    batch.size = 0;
    // An empty message would read as the stop request: an empty batch stays
    // on this side.
    if (capacity == 0 || !IsBatchDeleteThreadRunning())
    {
        batch.slots = batch.localSlots;
        return;
    }
    ThreadedStreamBuffer& stream = s_BatchDelete->stream;
    ++s_OpenStreamBatches;
    stream.WriteValueType<int32_t>(capacity);
    // May wait in the ring until the thread has freed enough space.
    batch.slots = static_cast<Object**>(stream.GetWriteDataPointer(static_cast<uint32_t>(capacity) * sizeof(Object*),
                                                                   kDeleteBatchPointerAlignment));
}

namespace
{
enum class FileLink
{
    kForget,
    kKeep,
};

void PlaceInDeleteBatch(Object* object, DeleteBatch& batch, FileLink link)
{
    // Placed twice it would be prepared and deleted twice.
    if (object != nullptr && object->IsQueuedForDeletion())
        return;
    if (object != nullptr)
        object->MarkQueuedForDeletion();
    if (link == FileLink::kForget && object != nullptr && object->IsPersistent())
    {
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->DetachObject(object->GetInstanceID(), 1);
    }
    if (batch.size >= batch.capacity)
    {
        CommitDeleteBatch(batch);
        BeginDeleteBatch(batch, kMaxObjectsPerDeleteBatch);
    }
    batch.slots[batch.size++] = object;
}
} // namespace

void AddToDeleteBatch(Object* object, DeleteBatch& batch) { PlaceInDeleteBatch(object, batch, FileLink::kForget); }

void CommitDeleteBatch(DeleteBatch& batch)
{
    if (batch.slots == nullptr)
        return;
    // Game objects and components go with their lists still naming each other.
    ObjectStructureVersion::MarkChanged();
    {
        // Unreachable before the thread can see them: out of the map under
        // its lock, before the message is published.
        Object::LockInstanceIDMap();
        for (int32_t i = 0; i < batch.size; ++i)
            Object::PrepareForDeletionLockHeld(batch.slots[i]);
        for (int32_t i = batch.size; i < batch.capacity; ++i)
            batch.slots[i] = nullptr;
        Object::UnlockInstanceIDMap();
    }
    if (batch.slots == batch.localSlots)
    {
        for (int32_t i = 0; i < batch.size; ++i)
            Object::DeleteUnregistered(batch.slots[i]);
    }
    else if (--s_OpenStreamBatches == 0)
    {
        s_BatchDelete->stream.PublishWrites();
    }
    batch.slots = nullptr;
    batch.size = 0;
    batch.capacity = 0;
}

// What the unload of unused assets deletes is only unloaded: a stored
// object keeps its instance ID and its place in its file, so the next
// reference to it (a resources path, a script's PPtr) reads it again.
void BatchDeleteObjects(const InstanceID* ids, int32_t count)
{
    while (count > 0)
    {
        DeleteBatch batch;
        BeginDeleteBatch(batch, count);
        const int32_t taken = batch.capacity;
        for (int32_t i = 0; i < taken; ++i)
            PlaceInDeleteBatch(Object::IDToPointer(ids[i]), batch, FileLink::kKeep);
        CommitDeleteBatch(batch);
        ids += taken;
        count -= taken;
    }
}

void SetBatchDeleteObserver(BatchDeleteObserver observer) { __atomic_store_n(&s_Observer, observer, __ATOMIC_RELEASE); }
