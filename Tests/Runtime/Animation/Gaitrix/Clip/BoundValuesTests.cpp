/*
 * Feeds hand-written curve samples through index tables into typed value slots, then from those
 * slots into a skeleton pose, and checks the values and the written flags. The fixture keeps index
 * arrays that start at -1, meaning no curve, and a test connects a slot by storing the position of
 * its first sample. Slots without a curve fall back to defaults chosen to be recognisable.
 * Separate tests compare the conversion from Euler angles with products of single-axis rotations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Tests/Runtime/Animation/Gaitrix/Values/ValueTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

using namespace gaitrix;
using gaitrix::testing::ExpectNear;

namespace
{
// Builds the expected rotations independently of the function under test. Dividing by 360 rather
// than 180 gives the half angle in radians: 90 degrees becomes 0.785, whose sine is 0.7071. The
// sine is stored by offset from x, so axis must be 0, 1 or 2.
float4 AxisRotation(int axis, float degrees)
{
    const float half = degrees * 3.14159265358979f / 360.0f;
    float4 q{0, 0, 0, std::cos(half)};
    (&q.x)[axis] = std::sin(half);
    return q;
}

TEST(EulerToQuaternion, NinetyDegreesAboutXIsAHalfTurnQuaternion)
{
    ExpectNear(EulerToQuaternion(90, 0, 0, 0), float4{0.70710678f, 0, 0, 0.70710678f}, 2e-6f);
    ExpectNear(EulerToQuaternion(0, 0, 0, 3), QuatIdentity(), 1e-6f);
    // A full turn has a half angle of 180 degrees, whose cosine is -1. This is the same rotation
    // as the identity, but the sign is kept and the comparison expects it.
    ExpectNear(EulerToQuaternion(360, 0, 0, 0), float4{0, 0, 0, -1}, 2e-6f);
}

// Each order against the product of the three axis rotations it names.
TEST(EulerToQuaternion, EachOrderComposesTheAxisRotationsInItsOrder)
{
    // A row lists the axes of the product from left to right, so order 0 is z times y times x. The
    // angles are looked up by axis and not by place in the row: order 0 starts with angles[2] =
    // 130. Three different non-zero angles keep a mixed-up order from giving the expected result
    // by chance.
    const int kOrders[6][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}};
    const float angles[3] = {30.0f, -45.0f, 130.0f};
    for (int order = 0; order < 6; ++order)
    {
        SCOPED_TRACE(order);
        const int* axes = kOrders[order];
        const float4 expected =
            QuatMul(QuatMul(AxisRotation(axes[0], angles[axes[0]]), AxisRotation(axes[1], angles[axes[1]])), AxisRotation(axes[2], angles[axes[2]]));
        ExpectNear(EulerToQuaternion(angles[0], angles[1], angles[2], order), expected, 5e-6f);
    }
}

// One slot of each kind but integers, which have one more; the clip's
// curves s[0..] feed them through `entry`.
class BoundValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults = CreateValueArray(&constant.constant, allocator);
        output = CreateValueArray(&constant.constant, allocator);
        written = CreateValueArrayMask(&constant.constant, allocator);
        defaults->m_PositionValues[0] = float4{1, 2, 3, 0};
        defaults->m_QuaternionValues[0] = float4{0, 1, 0, 0};
        defaults->m_QuaternionValues[1] = float4{0, 0, 1, 0};
        defaults->m_ScaleValues[0] = float4{2, 2, 2, 0};
        defaults->m_FloatValues[0] = -1.0f;
        defaults->m_IntValues[0] = 77;
        defaults->m_IntValues[1] = 78;
        // The table points at the fixture's own arrays, so a test that sets floats[0], for
        // instance, changes what the next read sees without touching entry again.
        entry.positionIndices = position;
        entry.quaternionIndices = quaternion;
        entry.eulerIndices = euler;
        entry.rotationOrders = orders;
        entry.scaleIndices = scale;
        entry.floatIndices = floats;
        entry.intIndices = ints;
        entry.discreteValues = reinterpret_cast<const int32_t*>(table);
        // Counts values, not array elements: the six integers hold three values, found with the
        // stride of 8 bytes that the tests pass in.
        entry.discreteValueCount = 3;
    }
    void TearDown() override
    {
        DestroyValueArray(defaults, allocator);
        DestroyValueArray(output, allocator);
        DestroyValueArrayMask(written, allocator);
        // Holds only if a test has destroyed whatever else it took from this allocator, as the one
        // with a read mask does.
        EXPECT_EQ(allocator.LiveCount(), 0u);
    }

    // Slots are numbered within their kind, so the two quaternions are slots 0 and 1 and the two
    // integers are slots 0 and 1 as well.
    TestValueConstant constant{kPositionType, kQuaternionType, kQuaternionType, kScaleType, kFloatType, kIntType, kIntType};
    CountingAllocator allocator;
    ValueArray* defaults = nullptr;
    ValueArray* output = nullptr;
    ValueArrayMask* written = nullptr;
    int16_t position[1] = {-1};
    int16_t quaternion[2] = {-1, -1};
    int16_t euler[2] = {-1, -1};
    int16_t orders[2] = {0, 0};
    int16_t scale[1] = {-1};
    int16_t floats[1] = {-1};
    int16_t ints[2] = {-1, -1};
    // Three discrete values eight bytes apart (a 32-bit value and padding).
    int32_t table[6] = {500, -1, 501, -1, 502, -1};
    ClipCurveIndices entry{};
};

TEST_F(BoundValuesTest, SlotsWithoutCurvesTakeTheDefaultsAndTheDefaultFlag)
{
    const float samples[1] = {0};
    // Both flags are tried because a freshly written false could not be told from a flag that was
    // left alone.
    for (bool flag : {false, true})
    {
        ReadBoundValues(*defaults, samples, entry, 8, *output, *written, flag, nullptr);
        EXPECT_EQ(output->m_PositionValues[0].y, 2.0f);
        EXPECT_EQ(output->m_QuaternionValues[1].z, 1.0f);
        EXPECT_EQ(output->m_ScaleValues[0].x, 2.0f);
        EXPECT_EQ(output->m_FloatValues[0], -1.0f);
        EXPECT_EQ(output->m_IntValues[1], 78);
        EXPECT_EQ(written->m_PositionValues[0], flag);
        EXPECT_EQ(written->m_QuaternionValues[0], flag);
        EXPECT_EQ(written->m_ScaleValues[0], flag);
        EXPECT_EQ(written->m_FloatValues[0], flag);
        EXPECT_EQ(written->m_IntValues[0], flag);
    }
}

TEST_F(BoundValuesTest, FedSlotsReadTheirCurves)
{
    const float samples[] = {/*position*/ 4, 5, 6, /*quaternion*/ 0, 0, 0, 0, /*euler*/ 90, 0, 0,
                             /*scale*/ 1, 0.5f, 3, /*float*/ 9.5f, /*ints*/ 2.7f, 9.0f};
    // Each index is the place of the slot's first sample: position uses 0 to 2, quaternion 3 to 6,
    // Euler 7 to 9, scale 10 to 12, and the single values follow at 13, 14 and 15.
    position[0] = 0;
    quaternion[0] = 3;
    // Euler curves have no slots of their own but fill a quaternion slot. Here that is slot 1,
    // whose quaternion index stays at -1.
    euler[1] = 7;
    scale[0] = 10;
    floats[0] = 13;
    ints[0] = 14;
    ints[1] = 15;
    ReadBoundValues(*defaults, samples, entry, 8, *output, *written, false, nullptr);
    EXPECT_EQ(output->m_PositionValues[0].x, 4.0f);
    EXPECT_EQ(output->m_PositionValues[0].z, 6.0f);
    // Four zeros have no length to divide by, so the result must be the identity, not NaN or the
    // default.
    ExpectNear(output->m_QuaternionValues[0], QuatIdentity(), 0.0f); // four zero curves
    ExpectNear(output->m_QuaternionValues[1], float4{0.7071068f, 0, 0, 0.7071068f}, 2e-6f);
    EXPECT_EQ(output->m_ScaleValues[0].y, 0.5f);
    EXPECT_EQ(output->m_FloatValues[0], 9.5f);
    // The fraction is cut off, not rounded: 2.7 becomes 2, which lies 16 bytes into the table.
    EXPECT_EQ(output->m_IntValues[0], 502);       // 2.7 reads the value at 2 x stride
    EXPECT_EQ(output->m_IntValues[1], 502);       // past the table: its last value
    for (bool* flags : {written->m_PositionValues.Get(), written->m_QuaternionValues.Get(), written->m_ScaleValues.Get(),
                        written->m_FloatValues.Get(), written->m_IntValues.Get()})
        EXPECT_TRUE(flags[0]);
    EXPECT_TRUE(written->m_QuaternionValues[1]);
}

TEST_F(BoundValuesTest, QuaternionCurvesAreNormalisedAndNegativeIntegersReadTheFirstValue)
{
    const float samples[] = {0, 0, 2, 0, -3.5f};
    quaternion[0] = 0;
    ints[0] = 4;
    ReadBoundValues(*defaults, samples, entry, 8, *output, *written, false, nullptr);
    // The sample (0, 0, 2, 0) has length 2 and is divided by it. The integer sample of -3.5 clamps
    // to the first value instead of reading before the table.
    ExpectNear(output->m_QuaternionValues[0], float4{0, 0, 1, 0}, 0.0f);
    EXPECT_EQ(output->m_IntValues[0], 500);
}

TEST_F(BoundValuesTest, AMaskedOutSlotKeepsItsValueAndFlag)
{
    ValueArrayMask* read = CreateValueArrayMask(&constant.constant, allocator);
    const float samples[] = {3.0f, 1.0f};
    floats[0] = 0;
    ints[0] = 1;
    output->m_FloatValues[0] = 42.0f;
    written->m_FloatValues[0] = false;
    output->m_IntValues[0] = 0;
    // The default flag is true here, yet the masked float's flag has to stay false: a masked slot
    // takes neither its curve nor the default treatment.
    ReadBoundValues(*defaults, samples, entry, 8, *output, *written, true, read); // nothing selected
    EXPECT_EQ(output->m_FloatValues[0], 42.0f);
    EXPECT_FALSE(written->m_FloatValues[0]);
    EXPECT_EQ(output->m_IntValues[0], 501); // integers ignore the read mask
    read->m_FloatValues[0] = true;
    // Runs the float reader alone, now with its slot selected, so the change from 42 to 3 comes
    // from the mask.
    ReadBoundFloats(*defaults, samples, entry, 8, *output, *written, true, read);
    EXPECT_EQ(output->m_FloatValues[0], 3.0f);
    EXPECT_TRUE(written->m_FloatValues[0]);
    DestroyValueArrayMask(read, allocator);
}

TEST_F(BoundValuesTest, SkeletonNodesFromTheFirstOneTakeTheirSlotsOrTheDefaultPose)
{
    output->m_PositionValues[0] = float4{7, 8, 9, 0};
    output->m_QuaternionValues[1] = float4{0, 0, 1, 0};
    output->m_ScaleValues[0] = float4{3, 3, 3, 0};
    Skeleton skeleton{};
    skeleton.m_NodeCount = 4;
    xform defaultX[4] = {XformIdentity(), XformIdentity(), XformIdentity(), XformIdentity()};
    defaultX[1].t = float4{-1, -1, -1, 0};
    xform outX[4];
    // Filling with 5, a value found in neither the slots nor the default pose, makes untouched
    // nodes easy to recognise.
    for (xform& x : outX)
        x = xform{{5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}};
    SkeletonPose defaultPose{4, defaultX};
    SkeletonPose pose{4, outX};
    // The three numbers are the translation, rotation and scale slots, and -1 falls back to the
    // default pose for that part alone. Node 1 thus mixes the default translation with rotation
    // slot 1 and scale slot 0.
    const XformValueSlots slots[4] = {{0, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {0, -1, -1}};
    // An entry other than -1 excludes the node. Node 2 has valid slots, so its unchanged 5 shows
    // that the exclusion wins over them.
    const int32_t skip[4] = {-1, -1, 12, -1};
    WriteValuesToSkeletonPose(skeleton, defaultPose, *output, slots, pose, skip, 1);
    EXPECT_EQ(outX[0].t.x, 5.0f); // before the first node
    ExpectNear(outX[1].t, defaultX[1].t, 0.0f);
    ExpectNear(outX[1].q, float4{0, 0, 1, 0}, 0.0f);
    EXPECT_EQ(outX[1].s.x, 3.0f);
    EXPECT_EQ(outX[2].t.x, 5.0f); // driven elsewhere
    EXPECT_EQ(outX[3].t.x, 7.0f);
    ExpectNear(outX[3].q, QuatIdentity(), 0.0f);
    ExpectNear(outX[3].s, float4{1, 1, 1, 1}, 0.0f);
}
} // namespace
