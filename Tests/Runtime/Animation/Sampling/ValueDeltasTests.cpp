/*
 * Checks how a clip's per-curve ranges are turned into start, stop and reference value arrays. The
 * fixture lays out eleven ranges and a ClipCurveIndices entry that maps each value slot to its
 * first curve, and the mask decides which slots are written. ReadValueDeltas handles positions,
 * rotations and floats, while ReadFloatDeltas handles floats alone. The cases change the mask, the
 * reference pose or the range count before reading, and put marker values in slots that must stay
 * untouched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Sampling/ValueDeltas.h"
#include "Tests/Runtime/Animation/Gaitrix/Values/ValueTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

using namespace gaitrix;
using gaitrix::testing::ExpectNear;

namespace
{
// A position (curves 0-2), a quaternion (3-6), an Euler rotation (7-9) and
// a float (10); curve k ranges from k to 100 + k.
class ValueDeltasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < 11; ++k)
            deltas.push_back(ValueDelta{float(k), 100.0f + k});
        // Replaces the generic ranges of curves 7-9 with an Euler rotation going from 90 degrees
        // about x to none, whose quaternions are easy to state.
        deltas[7] = ValueDelta{90.0f, 0.0f};
        deltas[8] = ValueDelta{0.0f, 0.0f};
        deltas[9] = ValueDelta{0.0f, 0.0f};
        constant.m_ValueArrayDeltaCount = uint32_t(deltas.size());
        constant.m_ValueArrayDelta = deltas.data();
        start = CreateValueArray(&values.constant, allocator);
        stop = CreateValueArray(&values.constant, allocator);
        reference = CreateValueArray(&values.constant, allocator);
        mask = CreateValueArrayMask(&values.constant, allocator);
        // Turns on slot 0 of each type; the second quaternion slot, the one fed by Euler curves,
        // is turned on separately below.
        for (bool* flags : {mask->m_PositionValues.Get(), mask->m_QuaternionValues.Get(), mask->m_FloatValues.Get()})
            flags[0] = true;
        mask->m_QuaternionValues[1] = true;
        // The entry only points at the fixture's index arrays, so a case may edit those arrays and
        // the next read sees the change.
        entry.positionIndices = position;
        entry.quaternionIndices = quaternion;
        entry.eulerIndices = euler;
        entry.rotationOrders = orders;
        entry.floatIndices = floats;
    }
    void TearDown() override
    {
        for (ValueArray* array : {start, stop, reference})
            DestroyValueArray(array, allocator);
        DestroyValueArrayMask(mask, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
    }

    TestValueConstant values{kPositionType, kQuaternionType, kQuaternionType, kFloatType};
    CountingAllocator allocator;
    std::vector<ValueDelta> deltas;
    ClipMuscleConstant constant;
    ValueArray* start = nullptr;
    ValueArray* stop = nullptr;
    ValueArray* reference = nullptr;
    ValueArrayMask* mask = nullptr;
    int16_t position[1] = {0};
    // Each number is the first of a slot's consecutive curves, and -1 means no curves of that
    // kind. Slot 0 reads the quaternion at 3-6, and slot 1 has none and takes the Euler rotation
    // at 7-9 instead.
    int16_t quaternion[2] = {3, -1};
    int16_t euler[2] = {-1, 7};
    int16_t orders[2] = {0, 0};
    int16_t floats[1] = {10};
    ClipCurveIndices entry{};
};

TEST_F(ValueDeltasTest, WithoutAReferencePoseTheReferenceIsTheStart)
{
    ReadValueDeltas(constant, entry, *mask, *start, *stop, *reference);
    ExpectNear(start->m_PositionValues[0], float4{0, 1, 2, 0}, 0.0f);
    ExpectNear(stop->m_PositionValues[0], float4{100, 101, 102, 0}, 0.0f);
    // With no reference pose set, the reference equals the start, not the stop: 0, 1, 2 and not
    // 100, 101, 102.
    ExpectNear(reference->m_PositionValues[0], float4{0, 1, 2, 0}, 0.0f);
    ExpectNear(start->m_QuaternionValues[0], float4{3, 4, 5, 6}, 0.0f); // not normalised
    ExpectNear(stop->m_QuaternionValues[0], float4{103, 104, 105, 106}, 0.0f);
    // Euler curves are converted on reading, so the slot holds a quaternion like its neighbour,
    // and the stop's zero angles give the identity.
    ExpectNear(start->m_QuaternionValues[1], EulerToQuaternion(90, 0, 0, 0), 0.0f);
    ExpectNear(stop->m_QuaternionValues[1], float4{0, 0, 0, 1}, 1e-6f);
    ExpectNear(reference->m_QuaternionValues[1], start->m_QuaternionValues[1], 0.0f);
    EXPECT_EQ(start->m_FloatValues[0], 10.0f);
    EXPECT_EQ(stop->m_FloatValues[0], 110.0f);
    EXPECT_EQ(reference->m_FloatValues[0], 10.0f);
}

TEST_F(ValueDeltasTest, AReferencePoseGivesTheReferenceAndMaskedSlotsKeepTheirValues)
{
    std::vector<float> pose(11);
    // Curve k holds -1 - k, which no range contains, so the reference can only have come from the
    // pose: curves 3-6 give -4 to -7 and curve 10 gives -11.
    for (int k = 0; k < 11; ++k)
        pose[k] = -1.0f - k;
    constant.m_ValueArrayReferencePoseCount = 11;
    constant.m_ValueArrayReferencePose = pose.data();
    mask->m_PositionValues[0] = false;
    // A marker that no range would produce shows that the masked slot was skipped and not
    // rewritten.
    start->m_PositionValues[0] = float4{7, 7, 7, 7};
    ReadValueDeltas(constant, entry, *mask, *start, *stop, *reference);
    ExpectNear(start->m_PositionValues[0], float4{7, 7, 7, 7}, 0.0f);
    ExpectNear(reference->m_QuaternionValues[0], float4{-4, -5, -6, -7}, 0.0f);
    EXPECT_EQ(reference->m_FloatValues[0], -11.0f);

    // The float reader touches floats alone.
    start->m_FloatValues[0] = 0.0f;
    // Clears a quaternion that the previous read had filled; it must still be zero afterwards,
    // while the float is read again as 10.
    start->m_QuaternionValues[0] = float4{0, 0, 0, 0};
    ReadFloatDeltas(constant, entry, *mask, *start, *stop, *reference);
    EXPECT_EQ(start->m_FloatValues[0], 10.0f);
    ExpectNear(start->m_QuaternionValues[0], float4{0, 0, 0, 0}, 0.0f);
}

TEST_F(ValueDeltasTest, CurvesPastTheRangesAreLeftAlone)
{
    // Ranges remain for curves 0-4 only. The position at 0-2 is read as usual, but the quaternion
    // has just two of its four curves and is skipped whole, not filled in part. The vector still
    // holds eleven entries, so the count alone sets the limit.
    constant.m_ValueArrayDeltaCount = 5; // the quaternion's curves 3-6 no longer all have ranges
    start->m_QuaternionValues[0] = float4{9, 9, 9, 9};
    ReadValueDeltas(constant, entry, *mask, *start, *stop, *reference);
    ExpectNear(start->m_QuaternionValues[0], float4{9, 9, 9, 9}, 0.0f);
    ExpectNear(start->m_PositionValues[0], float4{0, 1, 2, 0}, 0.0f);
}
} // namespace
