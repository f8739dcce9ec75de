/*
 * Tests boxes stored as centre and half-size, and as minimum and maximum: distance to a point,
 * corner order, transformation, containment and growth. The random test transforms one box by two
 * routes, checks that both results hold the transformed corners and then that they agree, so
 * neither route is trusted alone. Fixed cases with easy numbers cover the rest. The last test
 * carries a box through a renderer's matrix and into another local space, including the case where
 * there is no usable box.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Geometry/RendererBounds.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// The box spans 0 to 2 in x, 0 to 4 in y and 2.5 to 3.5 in z; many expected values below follow
// from these limits.
const AABB kBox(Vector3f(1, 2, 3), Vector3f(1, 2, 0.5f));

TEST(AABBTest, ClosestPointOfAPointInsideIsThePointItself)
{
    Vector3f closest;
    float sqrDistance = -1.0f;
    ClosestPointToAABB(Vector3f(1.5f, 0.5f, 3.2f), kBox, closest, sqrDistance);
    EXPECT_EQ(closest, Vector3f(1.5f, 0.5f, 3.2f));
    EXPECT_EQ(sqrDistance, 0.0f);

    // Each coordinate is held to the box separately: x 4 becomes 2, y -3 becomes 0 and z 3 stays.
    // The squared distance is 2 * 2 + 3 * 3 = 13.
    ClosestPointToAABB(Vector3f(4, -3, 3), kBox, closest, sqrDistance);
    EXPECT_EQ(closest, Vector3f(2, 0, 3));
    EXPECT_FLOAT_EQ(sqrDistance, 4.0f + 9.0f);
    EXPECT_FLOAT_EQ(SqrDistancePointAABB(Vector3f(4, -3, 3), kBox), 13.0f);
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(2, 4, 3.5f), kBox), 0.0f); // on a corner
}

TEST(AABBTest, CornersComeInSignOrder)
{
    // The index works as three bits: bit 0 picks the upper x side, bit 1 the upper y side and bit
    // 2 the upper z side.
    Vector3f corners[kBoxCornerCount];
    GetAABBCorners(kBox, corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 2.5f));
    EXPECT_EQ(corners[1], Vector3f(2, 0, 2.5f));
    EXPECT_EQ(corners[2], Vector3f(0, 4, 2.5f));
    EXPECT_EQ(corners[3], Vector3f(2, 4, 2.5f));
    EXPECT_EQ(corners[4], Vector3f(0, 0, 3.5f));
    EXPECT_EQ(corners[7], Vector3f(2, 4, 3.5f));
}

TEST(AABBTest, TransformedBoxesHoldEveryTransformedCorner)
{
    TestRandom random(31);
    for (int i = 0; i < 40; ++i)
    {
        // Half-sizes are drawn from 0 up because a negative one would turn the box inside out.
        const AABB box(random.Vector(-5, 5), random.Vector(0, 3));
        Matrix4x4f m;
        m.SetTRS(random.Vector(-5, 5), random.Rotation(), random.Vector(-2, 2));
        AABB fast, tight;
        TransformAABB(box, m, fast);
        TransformAABBByCorners(box, m, tight);
        Vector3f corners[kBoxCornerCount];
        GetAABBCorners(box, corners);
        for (const Vector3f& corner : corners)
        {
            const Vector3f p = m.MultiplyPoint3(corner);
            EXPECT_LE(SqrDistancePointAABB(p, fast), 1e-6f);
            EXPECT_LE(SqrDistancePointAABB(p, tight), 1e-6f);
        }
        // For an affine matrix the corner bounds are the absolute-matrix bounds.
        EXPECT_TRUE(VectorNear(fast.m_Center, tight.m_Center, 1e-4f));
        EXPECT_TRUE(VectorNear(fast.m_Extent, tight.m_Extent, 1e-4f));
    }
}

TEST(AABBTest, TransformByQuarterTurnSwapsExtents)
{
    // A quarter turn about z takes (x, y) to (-y, x), so the centre (1, 2, 3) goes to (-2, 1, 3)
    // and then moves by 10 to (8, 1, 3). The x and y half-sizes trade places.
    Matrix4x4f m;
    m.SetTR(Vector3f(10, 0, 0), EulerToQuaternion(Vector3f(0, 0, kPI * 0.5f), kOrderXYZ));
    AABB result;
    TransformAABB(kBox, m, result);
    EXPECT_TRUE(VectorNear(result.m_Center, Vector3f(8, 1, 3), 1e-5f));
    EXPECT_TRUE(VectorNear(result.m_Extent, Vector3f(2, 1, 0.5f), 1e-5f));

    MinMaxAABB minMax;
    TransformAABBCorners(MinMaxAABB(kBox), m, minMax);
    EXPECT_TRUE(VectorNear(minMax.m_Min, Vector3f(6, 0, 2.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(minMax.m_Max, Vector3f(10, 2, 3.5f), 1e-5f));
}

TEST(AABBTest, ContainmentIsInclusiveOnEveryAxis)
{
    EXPECT_TRUE(IsContainedInAABB(kBox, kBox));
    EXPECT_TRUE(IsContainedInAABB(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)), kBox));
    // In z the inner box reaches 3.1 + 0.5 = 3.6, past the outer limit of 3.5. One axis is enough
    // to fail.
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(1, 2, 3.1f), Vector3f(0.5f, 0.5f, 0.5f)), kBox));
    EXPECT_FALSE(IsContainedInAABB(kBox, AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f))));
}

TEST(AABBTest, MinMaxBoxStartsEmptyAndGrows)
{
    MinMaxAABB box;
    EXPECT_FALSE(box.IsValid());
    box.Encapsulate(Vector3f(1, -1, 2));
    box.Encapsulate(Vector3f(-1, 3, 2));
    EXPECT_TRUE(box.IsValid());
    // The two points span -1 to 1 in x and -1 to 3 in y but share one z, so a box that is flat on
    // an axis still counts as valid.
    EXPECT_EQ(AABB(box), AABB(Vector3f(0, 1, 2), Vector3f(1, 2, 0)));
    EXPECT_EQ(AABB::zero, AABB(Vector3f::zero, Vector3f::zero));
}

TEST(RendererBoundsTest, BoundsGoThroughTheRendererAndBackIntoTheTransform)
{
    Matrix4x4f rendererWorld, worldToLocal;
    // The centre x goes 1 * 2 + 5 = 7 and then 7 - 5 = 2, while y ends at -1. The half-sizes only
    // double.
    rendererWorld.SetTRS(Vector3f(5, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    worldToLocal.SetTranslate(Vector3f(-5, -1, 0));
    AABB result;
    ASSERT_TRUE(GetLocalBoundsFromRendererBounds(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), rendererWorld, worldToLocal, result));
    EXPECT_EQ(result, AABB(Vector3f(2, -1, 0), Vector3f(2, 2, 2)));

    // Filling the result first shows that a refusal overwrites it with the zero box instead of
    // leaving the old value.
    result = kBox;
    EXPECT_FALSE(GetLocalBoundsFromRendererBounds(AABB(Vector3f(1, 0, 0), Vector3f::zero), rendererWorld, worldToLocal, result));
    EXPECT_EQ(result, AABB::zero);
}
} // namespace
