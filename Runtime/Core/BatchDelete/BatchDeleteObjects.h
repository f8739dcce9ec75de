#pragma once
#include <cstdint>

#include "Runtime/Core/BatchDelete/BatchDeleteLimits.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;

// Destroying many objects at once. On the main thread each object is
// unregistered and cleaned up at commit, so nothing can find it any more;
// its destructor and the freeing of its memory then run on the
// "BatchDeleteObjects" thread. Without that thread (before
// StartBatchDeleteThread, after StopBatchDeleteThread) a commit deletes the
// objects on the main thread instead.
//
// A message on the stream: an int32 count, then count object pointers at the
// next 8-byte boundary, unused slots null. A count of 0 stops the thread.
//
// Every function here runs on the main thread.

// The writer's handle on one message being filled.
struct DeleteBatch
{
    int32_t capacity = 0;
    int32_t size = 0;
    Object** slots = nullptr;
    // Slots of a batch made while no deletion thread runs.
    Object* localSlots[kMaxObjectsPerDeleteBatch];
};

void StartBatchDeleteThread();
// Everything published before the stop is deleted before the thread ends.
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Reserves a message for min(count, 256) objects; a count of 0 reserves
// none (the first object added begins a message of 256).
void BeginDeleteBatch(DeleteBatch& batch, int32_t count);
// A persistent object is first forgotten by the persistent manager, which
// records it as removed from its file (it is being destroyed). A full
// batch is committed and a new one of 256 begun. An object already placed in
// this or another batch is ignored.
void AddToDeleteBatch(Object* object, DeleteBatch& batch);
// Prepares every placed object for deletion under the instance-ID map lock,
// nulls the unused slots and hands the message to the thread.
void CommitDeleteBatch(DeleteBatch& batch);

// The live objects of the IDs, in batches of at most 256, each added as by
// AddToDeleteBatch except that a persistent object stays tied to its file:
// these objects are unloaded, not destroyed, and are read again when next
// referenced. IDs that are not registered leave null slots, and so do IDs
// given twice or IDs of objects already placed in a batch.
void BatchDeleteObjects(const InstanceID* ids, int32_t count);

// Called on the deletion thread after each message with its count and the
// number of objects it deleted. For tests and diagnostics; null to remove.
using BatchDeleteObserver = void (*)(int32_t count, int32_t deleted);
void SetBatchDeleteObserver(BatchDeleteObserver observer);
