/*
 * Lays out a skinning job in one allocation and tears it down with the last reference. Create and
 * GetBlockSize take the matrix room from the same helper, so the offset of the weights agrees with
 * the size allocated. Release finishes the job before it gives up the mesh data.
 */
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"

#include <new>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"

namespace
{
constexpr size_t kSkinJobAlignment = 64;

int32_t RoomForBones(int32_t boneCount, bool reserveOne) { return boneCount == 0 && reserveOne ? 1 : boneCount; }
} // namespace

size_t SkinJobRecord::GetBlockSize(int32_t boneCount, int32_t weightCount, bool reserveOne)
{
    // With 0 bones, reserveOne and 3 weights this is the header, one matrix and 12 bytes.
    return sizeof(SkinJobRecord) + static_cast<size_t>(RoomForBones(boneCount, reserveOne)) * sizeof(Matrix4x4f) +
           static_cast<size_t>(weightCount) * sizeof(float);
}

SkinJobRecord* SkinJobRecord::Create(int32_t boneCount, int32_t weightCount, bool reserveOne)
{
    // A negative count would become a huge size_t in GetBlockSize.
    if (boneCount < 0)
        boneCount = 0;
    if (weightCount < 0)
        weightCount = 0;
    const int32_t bones = RoomForBones(boneCount, reserveOne);
    void* block = KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, GetBlockSize(boneCount, weightCount, reserveOne), kSkinJobAlignment);
    SkinJobRecord* record = new (block) SkinJobRecord();
    record->flag = 1;
    record->refCount.store(1, std::memory_order_relaxed);
    uint8_t* payload = static_cast<uint8_t*>(block) + sizeof(SkinJobRecord);
    if (bones > 0)
        record->boneMatrices = reinterpret_cast<Matrix4x4f*>(payload);
    if (weightCount > 0)
        record->blendShapeWeights = reinterpret_cast<float*>(payload + static_cast<size_t>(bones) * sizeof(Matrix4x4f));
    return record;
}

void SkinJobRecord::Release(SkinJobRecord* record)
{
    if (record == nullptr)
        return;
    if (record->refCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    // Pairs with the release decrements: the last holder sees the other holders' writes before it
    // destroys the record.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (!record->fence.IsEmpty())
        SyncFence(record->fence);
    if (record->sharedData != nullptr)
        record->sharedData->Release();
    // Placement new built the record inside a raw block, so the destructor has to run by hand
    // before the free.
    record->~SkinJobRecord();
    KESTU_FREE(kMemTempJobAlloc, record);
}
