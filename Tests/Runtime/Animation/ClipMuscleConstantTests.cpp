/*
 * Checks how a clip's ClipMuscleConstant is defaulted, read from a stream, upgraded from an older
 * version, validated after loading and copied. The stream tests build a blob with PutMuscleClip or
 * PutDefaultMuscleClip, wrap it with a chosen size in ClipBytesWithMuscleClip and pass it to
 * ReadObject. StoredClip instead describes a partial layout, which ReadObjectUnderStoredLayout
 * reads by its type tree. The constant lies in a block of the clip's own allocator and reaches its
 * arrays through OffsetPtr members, which hold distances instead of addresses.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using gaitrix::ClipMuscleConstant;

namespace
{
class ClipMuscleConstantTest : public ClipObjectsTest
{
protected:
    CapturedLog log;
};

// Entry i is 1000 + i, so a value shows which stored position it came from and cannot be confused
// with the default -1.
std::vector<int32_t> Counting(size_t count)
{
    std::vector<int32_t> entries(count);
    std::iota(entries.begin(), entries.end(), 1000);
    return entries;
}

// Reverses each group of four bytes, which is right for 32-bit values only; single bytes change
// place within their group. A test that reads the result should therefore compare 32-bit fields
// alone.
std::vector<uint8_t> Swapped32(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> swapped(bytes);
    for (size_t i = 0; i + 4 <= swapped.size(); i += 4)
        std::swap(swapped[i], swapped[i + 3]), std::swap(swapped[i + 1], swapped[i + 2]);
    return swapped;
}
} // namespace

TEST_F(ClipMuscleConstantTest, TheFixedPartIsDefaultedAsTheFormatSays)
{
    const ClipMuscleConstant constant;
    EXPECT_EQ(constant.m_StopTime, 1.0f);
    EXPECT_EQ(constant.m_StartTime, 0.0f);
    EXPECT_TRUE(constant.m_Clip.IsNull());
    // -1 stands for an entry that has no curve.
    for (int32_t entry : constant.m_IndexArray)
        EXPECT_EQ(entry, -1);
    EXPECT_TRUE(constant.m_StartAtOrigin && constant.m_KeepOriginalPositionY);
    EXPECT_FALSE(constant.m_LoopTime || constant.m_Mirror || constant.m_HeightFromFeet);
    // The defaults form an identity transform: a rotation with w = 1 and a scale of 1, not zeroed
    // memory.
    EXPECT_EQ(constant.m_StartX.q.w, 1.0f);
    EXPECT_EQ(constant.m_DeltaPose.m_GoalArray[3].m_X.s.x, 1.0f);
    EXPECT_EQ(constant.m_ValueArrayDeltaCount, 0u);
    EXPECT_EQ(constant.m_ValueArrayDelta.GetOffset(), 0) << "an empty array stores offset 0";
}

TEST_F(ClipMuscleConstantTest, AStoredIndexArrayFillsFromTheStartUpToItsCapacity)
{
    struct Case
    {
        size_t stored;
        size_t filled;
    };
    // Fewer entries than the array's 161, exactly as many, and more. With 200 stored, the last 39
    // have no place and must be read past without being kept.
    for (const Case& c : {Case{100, 100}, Case{161, 161}, Case{200, 161}})
    {
        std::vector<uint8_t> blob;
        PutMuscleClip(blob, Counting(c.stored), {2.0f, 3.0f});
        const std::vector<uint8_t> bytes = ClipBytesWithMuscleClip(4096, blob);
        for (bool swapped : {false, true})
        {
            AnimationClip& clip = NewClip();
            const size_t end = swapped ? ReadObject<SwappedStreamReadTransfer>(clip, Swapped32(bytes))
                                       : ReadObject<StreamReadTransfer>(clip, bytes);
            // The read must use up the whole input, surplus entries included, or the fields after
            // the array would be read from the wrong place.
            EXPECT_EQ(end, bytes.size()) << c.stored << " swapped " << swapped;
            ASSERT_NE(clip.m_MuscleClip, nullptr);
            const ClipMuscleConstant& constant = *clip.m_MuscleClip;
            // With 100 stored, entry 99 is 1099 and entry 100 keeps its -1.
            for (size_t i = 0; i < 161; ++i)
                EXPECT_EQ(constant.m_IndexArray[i], i < c.filled ? static_cast<int32_t>(1000 + i) : -1) << c.stored << " " << i;
            // The two floats given to PutMuscleClip form one start and stop pair, hence a count of
            // 1.
            ASSERT_EQ(constant.m_ValueArrayDeltaCount, 1u) << "the field after the index array reads right";
            EXPECT_EQ(constant.m_ValueArrayDelta[0].m_Start, 2.0f);
            EXPECT_EQ(constant.m_ValueArrayDelta[0].m_Stop, 3.0f);
            EXPECT_EQ(constant.m_ValueArrayReferencePoseCount, 0u);
            EXPECT_EQ(constant.m_ValueArrayReferencePose.GetOffset(), 0) << "an empty array stores offset 0";
        }
    }
}

TEST_F(ClipMuscleConstantTest, AReadReservesOneBlockOfTheStoredSizeAndAStreamAlwaysYieldsTheClip)
{
    std::vector<uint8_t> blob;
    PutDefaultMuscleClip(blob);
    AnimationClip& clip = NewClip();
    // 2500 differs from the default block size of 4096, so the capacity checked below can only
    // come from the stored size.
    ReadObject<StreamReadTransfer>(clip, ClipBytesWithMuscleClip(2500, blob));
    const gaitrix::memory::ChainedAllocator::Block* block = clip.GetAllocator().GetFirstBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->capacity, 2500u);
    // The constant is the first thing placed in the reserved block, so it begins where the block's
    // data does.
    EXPECT_EQ(static_cast<void*>(clip.m_MuscleClip), static_cast<void*>(block->dataStart));
    EXPECT_TRUE(clip.HasMuscleClip());
    ASSERT_FALSE(clip.m_MuscleClip->m_Clip.IsNull());
    EXPECT_FALSE(clip.m_MuscleClip->m_Clip->m_Binding.IsNull());
    // The clip's records follow the root in the same block.
    const uint8_t* target = reinterpret_cast<const uint8_t*>(clip.m_MuscleClip->m_Clip.Get());
    EXPECT_GT(target, block->dataStart);
    EXPECT_LE(target + sizeof(gaitrix::Clip), block->dataStart + block->capacity);
    // The distance runs from the pointer member itself, not from the start of the constant or of
    // the block.
    EXPECT_EQ(clip.m_MuscleClip->m_Clip.GetOffset(), target - reinterpret_cast<const uint8_t*>(&clip.m_MuscleClip->m_Clip));
}

TEST_F(ClipMuscleConstantTest, ReadingAgainReusesTheRootAndPlacesNewArrays)
{
    std::vector<uint8_t> blob;
    PutMuscleClip(blob, Counting(161), {1.0f, 2.0f});
    const std::vector<uint8_t> bytes = ClipBytesWithMuscleClip(4096, blob);
    AnimationClip& clip = NewClip();
    ReadObject<StreamReadTransfer>(clip, bytes);
    const ClipMuscleConstant* root = clip.m_MuscleClip;
    const gaitrix::ValueDelta* firstDeltas = root->m_ValueArrayDelta.Get();
    // The clip already has a constant, so this read fills it in place and pointers to the root
    // stay valid. The allocator does not take back the old array's memory, so the new array lands
    // elsewhere and firstDeltas is no longer the one in use.
    ReadObject<StreamReadTransfer>(clip, bytes);
    EXPECT_EQ(clip.m_MuscleClip, root);
    EXPECT_NE(clip.m_MuscleClip->m_ValueArrayDelta.Get(), firstDeltas);
    EXPECT_EQ(clip.m_MuscleClip->m_ValueArrayDelta[0].m_Stop, 2.0f);
}

TEST_F(ClipMuscleConstantTest, ASizeTheStreamCannotHoldReservesNothing)
{
    std::vector<uint8_t> blob;
    PutDefaultMuscleClip(blob);
    AnimationClip& clip = NewClip();
    // The declared size is far larger than the data that follows. It is not reserved, and the
    // constant goes into a block of the default size instead.
    ReadObject<StreamReadTransfer>(clip, ClipBytesWithMuscleClip(0xFFFFFFF0u, blob));
    ASSERT_NE(clip.m_MuscleClip, nullptr);
    EXPECT_EQ(clip.GetAllocator().GetFirstBlock()->capacity, gaitrix::memory::ChainedAllocator::kDefaultBlockSize);
}

TEST_F(ClipMuscleConstantTest, AnImpossibleCountReportsTheDamageAndReadsAsEmpty)
{
    std::vector<uint8_t> blob;
    PutMuscleClip(blob, {});
    // The value-delta count sits 16 bytes before the end: count, reference pose count, twelve flag bytes.
    const int32_t huge = 0x7FFFFFFF;
    // The count and the reference pose count take four bytes each and the flags twelve, so the
    // count starts 20 bytes before the end. No deltas were stored, so no array data lies in
    // between.
    std::memcpy(blob.data() + blob.size() - 20, &huge, 4);
    AnimationClip& clip = NewClip();
    ReadObject<StreamReadTransfer>(clip, ClipBytesWithMuscleClip(4096, blob));
    ASSERT_NE(clip.m_MuscleClip, nullptr);
    // The count falls back to 0 together with the null pointer, so a loop over the array stays
    // within bounds.
    EXPECT_EQ(clip.m_MuscleClip->m_ValueArrayDeltaCount, 0u);
    EXPECT_TRUE(clip.m_MuscleClip->m_ValueArrayDelta.IsNull());
    EXPECT_GE(log.Entries().size(), 1u) << "the reader reported the damaged data";
}

namespace
{
// A muscle clip stored with some fields, of a given version.
struct StoredMuscleClip
{
    // Gives the name of the real type, so the stored tree describes this struct as a
    // ClipMuscleConstant.
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    // Version 3 is read without an upgrade; a test sets 1 to have the older layout converted.
    int32_t version = 3;
    bool withClip = false;
    bool loopBlend = false;
    std::vector<int32_t> index = std::vector<int32_t>(161, -1);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // When this is off, m_Clip is missing from the stored layout altogether, which is not the
        // same as storing an empty clip.
        if (withClip)
        {
            gaitrix::Clip clip;
            transfer.Transfer(clip, "m_Clip");
        }
        gaitrix::FixedArrayProxy<int32_t> stored;
        stored.elements.assign(index.data(), index.data() + index.size());
        transfer.Transfer(stored, "m_IndexArray");
        transfer.Transfer(loopBlend, "m_LoopBlend");
    }
};

// A clip stored with nothing but its muscle clip.
struct StoredClip
{
    uint32_t size = 4096;
    StoredMuscleClip muscleClip;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(size, "m_MuscleClipSize");
        transfer.Transfer(muscleClip, "m_MuscleClip");
    }
};
} // namespace

TEST_F(ClipMuscleConstantTest, ATypeTreeWithoutTheClipLeavesItNull)
{
    StoredClip stored;
    AnimationClip& clip = NewClip();
    ReadObjectUnderStoredLayout(clip, stored);
    ASSERT_NE(clip.m_MuscleClip, nullptr);
    // With no stored field to read, the pointer keeps its default, whereas a plain stream has no
    // way to leave the clip out.
    EXPECT_TRUE(clip.m_MuscleClip->m_Clip.IsNull());
    EXPECT_EQ(clip.GetAllocator().GetFirstBlock()->capacity, 4096u);
}

TEST_F(ClipMuscleConstantTest, OlderConstantsCopyTheLoopFlagAndMoveTheHumanIndices)
{
    StoredClip stored;
    stored.muscleClip.version = 1;
    stored.muscleClip.loopBlend = true;
    stored.muscleClip.index = Counting(161);
    AnimationClip& clip = NewClip();
    ReadObjectUnderStoredLayout(clip, stored);
    const ClipMuscleConstant& constant = *clip.m_MuscleClip;
    // The stored layout has m_LoopBlend alone; the upgrade copies its value to m_LoopTime.
    EXPECT_TRUE(constant.m_LoopTime) << "version 1 had one loop flag";
    EXPECT_EQ(constant.m_IndexArray[48], 1048);
    for (int i : {49, 50, 51})
        EXPECT_EQ(constant.m_IndexArray[i], 1000 + i) << "entries 49 to 51 keep their values";
    // From 49 on, entries move up by three: stored 49 lands at 52 and stored 157 at 160. The
    // stored values 1158 to 1160 drop off the end.
    EXPECT_EQ(constant.m_IndexArray[52], 1049);
    EXPECT_EQ(constant.m_IndexArray[160], 1157);

    // The same data at the default version 3, where neither the copy nor the move may happen.
    StoredClip current;
    current.muscleClip.index = Counting(161);
    current.muscleClip.loopBlend = true;
    AnimationClip& newer = NewClip();
    ReadObjectUnderStoredLayout(newer, current);
    EXPECT_FALSE(newer.m_MuscleClip->m_LoopTime);
    EXPECT_EQ(newer.m_MuscleClip->m_IndexArray[52], 1052);
}

TEST_F(ClipMuscleConstantTest, TheBlobDrivesTheMotionQueries)
{
    AnimationClip& clip = NewClip();
    WriteObject(clip); // materialises a default constant
    ClipMuscleConstant& constant = *clip.m_MuscleClip;
    constant.m_StartTime = 0.5f;
    constant.m_StopTime = 2.0f;
    constant.m_AverageSpeed = gaitrix::float4{3.0f, 4.0f, 0.0f, 0.0f};
    constant.m_AverageAngularSpeed = 2.0f;
    constant.m_LoopTime = true;
    // Stop time 2.0 minus start time 0.5.
    EXPECT_EQ(clip.GetClipLength(), 1.5f);
    // The vector (3, 4, 0) has a length of 5, so a result of 10 means that more than the linear
    // speed goes into it.
    EXPECT_EQ(clip.GetApparentSpeed(), 10.0f);
    EXPECT_TRUE(clip.GetLoopTime());
    EXPECT_FALSE(clip.HasHumanoidCurves());
    // 0 is a valid curve index, so this entry counts as in use, yet it lies before the human part
    // of the array.
    constant.m_IndexArray[13] = 0;
    EXPECT_FALSE(clip.HasHumanoidCurves()) << "root and motion values do not count";
    constant.m_IndexArray[160] = 0;
    EXPECT_TRUE(clip.HasHumanoidCurves());
}

TEST_F(ClipMuscleConstantTest, ADamagedMuscleClipIsRefusedAfterLoadingAndTheClipGoesOnWithoutIt)
{
    struct Case
    {
        const char* problem;
        std::vector<int32_t> index;
        int32_t frames;
    };
    // One fault per case. With a single curve the only valid index is 0, so 1 is out of range.
    // Five frames of one curve need five samples, more than the blob has.
    const Case cases[] = {
        {"an index past the clip's curves", std::vector<int32_t>(161, 1), 0},
        {"more dense frames than samples", std::vector<int32_t>(161, -1), 5},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blob;
        PutMuscleClip(blob, c.index);
        const int32_t curves = 1;
        // Overwrites the frame count and, four bytes later, the curve count in place, so the blob
        // keeps its length and the fields behind them stay where they were.
        std::memcpy(blob.data() + kMuscleClipDenseFrameCountOffset, &c.frames, 4);
        std::memcpy(blob.data() + kMuscleClipDenseFrameCountOffset + 4, &curves, 4);
        AnimationClip& clip = NewClip();
        // Cleared in each round so that the count of 1 below covers this case alone.
        log.Clear();
        ReadObject<StreamReadTransfer>(clip, ClipBytesWithMuscleClip(4096, blob));
        ASSERT_TRUE(clip.HasMuscleClip()) << c.problem;
        EXPECT_EQ(clip.m_MuscleClip->m_Clip->m_DenseClip.m_FrameCount, c.frames) << "the bytes were laid where the frame count lies";
        EXPECT_EQ(clip.m_MuscleClip->m_Clip->m_DenseClip.m_CurveCount, 1u);
        // Reading accepts the damaged constant; the check happens here. Until this call,
        // HasMuscleClip says that a constant was read, not that it is usable.
        clip.AwakeAfterLoad(0);
        EXPECT_FALSE(clip.HasMuscleClip()) << c.problem;
        EXPECT_EQ(log.CountContaining("The muscle clip of 'Blob' is damaged"), 1u) << c.problem;
    }
    std::vector<uint8_t> blob;
    PutMuscleClip(blob, std::vector<int32_t>(161, -1));
    AnimationClip& sound = NewClip();
    ReadObject<StreamReadTransfer>(sound, ClipBytesWithMuscleClip(4096, blob));
    sound.AwakeAfterLoad(0);
    EXPECT_TRUE(sound.HasMuscleClip()) << "a sound constant stays";
}

TEST_F(ClipMuscleConstantTest, APackedCopyHoldsTheSameConstantAtItsOwnAddresses)
{
    std::vector<uint8_t> blob;
    PutMuscleClip(blob, Counting(161), {1.0f, 2.0f, 3.0f, 4.0f});
    AnimationClip& clip = NewClip();
    ReadObject<StreamReadTransfer>(clip, ClipBytesWithMuscleClip(4096, blob));
    const ClipMuscleConstant& source = *clip.m_MuscleClip;
    gaitrix::memory::GaitrixAllocator heap;
    size_t size = 0;
    // Copies the constant with the arrays it points to and reports the total size in bytes.
    ClipMuscleConstant* copy = gaitrix::CopyBlob(source, heap, size);
    ASSERT_NE(copy, nullptr);
    EXPECT_GE(size, sizeof(ClipMuscleConstant));
    EXPECT_EQ(std::memcmp(copy->m_IndexArray, source.m_IndexArray, sizeof(source.m_IndexArray)), 0);
    EXPECT_EQ(copy->m_StopTime, source.m_StopTime);
    EXPECT_TRUE(copy->m_StartAtOrigin);
    EXPECT_EQ(copy->m_DeltaPose.m_GoalArray[2].m_X.q.w, 1.0f);
    // Four floats make two pairs, so the second pair's stop is 4.0.
    ASSERT_EQ(copy->m_ValueArrayDeltaCount, 2u);
    // Different addresses show that the array was copied too and not shared with the clip's
    // memory.
    EXPECT_NE(copy->m_ValueArrayDelta.Get(), source.m_ValueArrayDelta.Get());
    EXPECT_EQ(copy->m_ValueArrayDelta[1].m_Stop, 4.0f);
    ASSERT_FALSE(copy->m_Clip.IsNull());
    EXPECT_NE(copy->m_Clip.Get(), source.m_Clip.Get());
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(copy);
    const uint8_t* target = reinterpret_cast<const uint8_t*>(copy->m_ValueArrayDelta.Get());
    EXPECT_TRUE(target > begin && target < begin + size) << "the copy's pointers lead inside the copy";
    // The arrays lie inside the copy's own range, so freeing the root releases them with it.
    heap.Free(copy);
}

TEST_F(ClipMuscleConstantTest, AnOffsetIsTheTargetsDistanceFromTheMember)
{
    struct Holder
    {
        int64_t before;
        gaitrix::OffsetPtr<int64_t> pointer;
        int64_t after;
    } holder{};
    // pointer sits 8 bytes into the struct with after at 16 and before at 0, which gives distances
    // of +8 and -8. Such a distance stays right when the struct and its target are moved together,
    // but not when the pointer's bytes are moved alone.
    holder.pointer = &holder.after;
    EXPECT_EQ(holder.pointer.GetOffset(), 8);
    holder.pointer = &holder.before;
    EXPECT_EQ(holder.pointer.GetOffset(), -8);
    EXPECT_EQ(holder.pointer.Get(), &holder.before);
}
