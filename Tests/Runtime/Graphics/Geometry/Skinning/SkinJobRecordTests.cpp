/*
 * Checks the layout and lifetime of SkinJobRecord, a counted block that holds its header, bone
 * matrices and blend shape weights in one allocation. Create returns it with one reference, the
 * user fills it and may hand it a reference to mesh data, and holders call Release. The last
 * Release waits for the record's fence, gives up the mesh data and frees the block. Live
 * allocation counts and the mesh data's reference count make that visible, first on one thread and
 * then on eight.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"

namespace
{
// A byte pointer lets the offsets below be counted in bytes.
const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

TEST(SkinJobRecordTest, BlockHoldsHeaderMatricesAndWeightsInOrder)
{
    struct Case
    {
        int32_t bones, weights;
        bool reserveOne;
        size_t matrixBytes;
        bool hasMatrices, hasWeights;
    };
    // A matrix takes 64 bytes and a weight 4, so three bones and two weights need 192 + 8 bytes
    // after the header. reserveOne makes room for one matrix only when there are no bones; with
    // three it adds nothing. An array of no size has a null pointer.
    const Case cases[] = {
        {0, 0, true, 64, true, false},
        {0, 0, false, 0, false, false},
        {3, 2, false, 192, true, true},
        {3, 2, true, 192, true, true},
        {0, 5, false, 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, " << c.weights << " weights, reserve " << c.reserveOne);
        SkinJobRecord* record = SkinJobRecord::Create(c.bones, c.weights, c.reserveOne);
        // An aligned block and a header size that is a multiple of 64 together put the matrices on
        // a 64-byte boundary too.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 64, 0u);
        EXPECT_EQ(sizeof(SkinJobRecord) % 64, 0u);
        EXPECT_EQ(SkinJobRecord::GetBlockSize(c.bones, c.weights, c.reserveOne), sizeof(SkinJobRecord) + c.matrixBytes + c.weights * 4u);
        EXPECT_EQ(record->boneMatrices != nullptr, c.hasMatrices);
        EXPECT_EQ(record->blendShapeWeights != nullptr, c.hasWeights);
        if (c.hasMatrices)
            EXPECT_EQ(Bytes(record->boneMatrices), Bytes(record) + sizeof(SkinJobRecord));
        if (c.hasWeights)
            EXPECT_EQ(Bytes(record->blendShapeWeights), Bytes(record) + sizeof(SkinJobRecord) + c.matrixBytes);
        // The matrices and weights are writable to their ends.
        for (size_t i = 0; i < c.matrixBytes / 64; ++i)
            record->boneMatrices[i].m_Data[15] = 1.0f;
        for (int32_t i = 0; i < c.weights; ++i)
            record->blendShapeWeights[i] = 0.5f;
        // Everything else of the header starts cleared.
        EXPECT_EQ(record->flag, 1);
        EXPECT_EQ(record->secondFlag, 0);
        EXPECT_EQ(record->refCount.load(), 1);
        EXPECT_EQ(record->bonesPerVertex, 0);
        EXPECT_EQ(record->boneInfluences, nullptr);
        // The counts stay 0 even when bones or weights were asked for. Create only sizes the block
        // and sets the pointers; whoever prepares the record fills in the counts.
        EXPECT_EQ(record->boneCount, 0);
        EXPECT_EQ(record->vertexCount, 0);
        EXPECT_EQ(record->blendShapeWeightCount, 0);
        EXPECT_EQ(record->blendShapeData, nullptr);
        EXPECT_TRUE(record->fence.IsEmpty());
        EXPECT_EQ(record->sharedData, nullptr);
        SkinJobRecord::Release(record);
    }
}

TEST(SkinJobRecordTest, OnlyTheLastReleaseWaitsForTheJobReleasesTheMeshDataAndFrees)
{
    CreateJobSystem();
    const uint64_t liveBefore = GetLiveAllocationCount(kMemTempJobAlloc);
    SharedMeshData* data = SharedMeshData::Create(kMemDefault);
    // Two references now: one goes to the record by plain assignment below, the other stays with
    // the test so that the count can still be read after the record is gone.
    data->AddRef();
    SkinJobRecord* record = SkinJobRecord::Create(2, 1, false);
    // Matrices and weights share the header's block, so the count rises by one only.
    EXPECT_EQ(GetLiveAllocationCount(kMemTempJobAlloc), liveBefore + 1);
    record->sharedData = data;
    record->AddRef();

    // A higher count only lowers it.
    SkinJobRecord::Release(record);
    EXPECT_EQ(record->refCount.load(), 1);
    EXPECT_EQ(data->GetRefCount(), 2);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempJobAlloc), liveBefore + 1);

    // The job still reads the record when the last holder lets go: the
    // release must not return before it has finished.
    static std::atomic<bool> s_JobDone;
    s_JobDone = false;
    ScheduleJob(record->fence, [](void*) {
        // Long enough that a release which did not wait would find s_JobDone still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        s_JobDone = true;
    }, nullptr);
    SkinJobRecord::Release(record);
    EXPECT_TRUE(s_JobDone.load());
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempJobAlloc), liveBefore);

    // Releasing null is allowed and does nothing.
    SkinJobRecord::Release(nullptr);
    data->Release();
    DestroyJobSystem();
}

TEST(SkinJobRecordTest, HoldersOnManyThreadsFreeTheRecordExactlyOnce)
{
    const uint64_t liveBefore = GetLiveAllocationCount(kMemTempJobAlloc);
    SharedMeshData* data = SharedMeshData::Create(kMemDefault);
    data->AddRef();
    constexpr int kHolders = 8;
    SkinJobRecord* record = SkinJobRecord::Create(4, 0, false);
    record->sharedData = data;
    // Starts at 1 because Create already counted the first holder.
    for (int i = 1; i < kHolders; ++i)
        record->AddRef();
    std::atomic<bool> go{false};
    std::vector<std::thread> holders;
    for (int i = 0; i < kHolders; ++i)
        holders.emplace_back([&go, record, i] {
            while (!go.load())
                std::this_thread::yield();
            // Each holder reads what the preparing thread wrote before letting go.
            volatile float read = record->boneMatrices[i % 4].m_Data[0];
            (void)read;
            SkinJobRecord::Release(record);
        });
    for (int i = 0; i < 4; ++i)
        record->boneMatrices[i].m_Data[0] = static_cast<float>(i);
    // The matrices are written before this store, so a holder that sees true also sees them. Until
    // then none can release, and the record stays alive while this thread fills it.
    go = true;
    for (std::thread& holder : holders)
        holder.join();
    // The block is gone and the mesh data lost exactly one reference, whichever thread came last.
    EXPECT_EQ(GetLiveAllocationCount(kMemTempJobAlloc), liveBefore);
    EXPECT_EQ(data->GetRefCount(), 1);
    data->Release();
}
} // namespace
