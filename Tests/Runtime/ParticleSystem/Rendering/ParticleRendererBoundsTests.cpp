/*
 * Checks how particle bounds travel from a system to its renderer and on into the local and world
 * boxes of the transform info. The matrix tests cover the inversion by itself, including scales
 * with no true inverse. The fixture tests then set a world-space box on a renderer, run the
 * transform callback on its one transform and read back both boxes. The last test covers the step
 * before that, where the system hands its computed box to the renderer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRendererBounds.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

namespace particle_renderer_bounds_tests
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(ParticleRendererBounds, AnInvertibleWorldMatrixInvertsExactly)
{
    Matrix4x4f world;
    // The quaternion is a 45 degree turn about y (sine and cosine of 22.5 degrees). Together with
    // three different scales and a translation it makes a matrix whose inverse can't be had by
    // transposing.
    world.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.9238795f), Vector3f(2, 3, 0.5f));
    Matrix4x4f inverse;
    InvertWorldMatrixStably(world, inverse);
    Matrix4x4f product;
    MultiplyMatrices3x4(inverse, world, product);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product.Get(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << c;
}

TEST(ParticleRendererBounds, ASingularScaleTakesThePseudoInverseAndZeroScaleInvertsToZero)
{
    struct Case
    {
        Quaternionf rotation;
        Vector3f scale;
    };
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 0)},
        {Quaternionf(0.18301270f, 0.5f, 0.18301270f, 0.8259f), Vector3f(2, 0.5f, 0)}, // turned: the sweeps do work
    };
    for (const Case& c : cases)
    {
        Matrix4x4f world;
        // The second rotation in the table has a length slightly off 1, so it is normalised first;
        // otherwise the matrix would carry extra scale besides the one in the case.
        Quaternionf q = c.rotation;
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
        world.SetTRS(Vector3f(0, 0, 0), q, c.scale);
        Matrix4x4f inverse;
        InvertWorldMatrixStably(world, inverse);
        // A G A = A, and every entry finite.
        Matrix4x4f ga, aga;
        // No true inverse exists here, so the product can't be compared with identity. For the
        // unrotated case the scales 2, 2, 0 invert to 0.5, 0.5, 0, and multiplying back gives 2,
        // 2, 0 again.
        MultiplyMatrices3x4(inverse, world, ga);
        MultiplyMatrices3x4(world, ga, aga);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
            {
                EXPECT_TRUE(std::isfinite(inverse.Get(r, col)));
                EXPECT_NEAR(aga.Get(r, col), world.Get(r, col), 1e-4f) << r << col;
            }
    }
    Matrix4x4f zero;
    // The translation of 5 is there so that the check of column 3 means something: the inverse
    // must drop it too and be exactly zero in all twelve entries.
    zero.SetTRS(Vector3f(5, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0));
    Matrix4x4f inverse;
    InvertWorldMatrixStably(zero, inverse);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(inverse.Get(r, col), 0.0f);
}

class ParticleRendererTransformTest : public particle_test::ParticleSystemTest
{
protected:
    // Runs the kind-7 callback over the renderer's transform.
    static void Update(ParticleSystemRenderer& renderer, int32_t frame = 1)
    {
        // The callback is called directly with a single transform access, so a test chooses the
        // frame number itself and needs no update manager dispatch.
        const RendererUpdateContext context{nullptr, frame};
        const TransformAccess access = renderer.GetGameObject().QueryComponent<Transform>()->GetTransformAccess();
        ParticleSystemRenderer::UpdateTransformInfo(context, 0, &access, 1);
    }
};

TEST_F(ParticleRendererTransformTest, WithoutASystemTheBoxesAreEmptyAtTheTransform)
{
    GameObject& go = MakeGameObject("Renderer", {"Transform", "ParticleSystemRenderer"});
    go.QueryComponent<Transform>()->SetLocalPosition(Vector3f(3, 4, 5));
    ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
    // This box is a decoy: with no system on the game object the callback must ignore it and use
    // the transform's position with zero extent.
    renderer.SetParticleBounds(AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1)));
    Update(renderer);
    ExpectNear(renderer.GetTransformInfo().worldAABB.m_Center, Vector3f(3, 4, 5), "world centre");
    ExpectNear(renderer.GetTransformInfo().worldAABB.m_Extent, Vector3f(0, 0, 0), "world extent");
    ExpectNear(renderer.GetTransformInfo().localAABB.m_Extent, Vector3f(0, 0, 0), "local extent");
}

TEST_F(ParticleRendererTransformTest, LocalBoundsFollowTheHierarchyScaleOnlyWhenTheSystemScalesWithIt)
{
    struct Case
    {
        int32_t scalingMode;
        Vector3f centre, extent;
    };
    // The world box has centre 4 and extent 2 under a parent scale of 2. Hierarchy scaling divides
    // by it, giving 2 and 1; local scaling sees only the child's own scale of 1, so the numbers
    // stay 4 and 2.
    const Case cases[] = {{kParticleScalingHierarchy, {2, 0, 0}, {1, 1, 1}}, {kParticleScalingLocal, {4, 0, 0}, {2, 2, 2}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scalingMode);
        GameObject& parent = MakeGameObject("Parent", {"Transform"});
        parent.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
        GameObject& go = MakeGameObject("Particles", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
        // Keeping the local values leaves the child's own scale at 1, so that the parent's 2
        // reaches its world scale.
        go.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>(), kKeepLocal);
        go.QueryComponent<ParticleSystem>()->GetMainSettings().scalingMode = c.scalingMode;
        ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
        renderer.SetParticleBounds(AABB(Vector3f(4, 0, 0), Vector3f(2, 2, 2)));
        Update(renderer);
        ExpectNear(renderer.GetTransformInfo().worldAABB.m_Center, Vector3f(4, 0, 0), "world centre");
        ExpectNear(renderer.GetTransformInfo().localAABB.m_Center, c.centre, "local centre");
        ExpectNear(renderer.GetTransformInfo().localAABB.m_Extent, c.extent, "local extent");
    }
}

TEST_F(ParticleRendererTransformTest, ASingularScaleGivesAFiniteLocalBoxAndTheFirstUpdateReportsNoMotion)
{
    GameObject& go = MakeGameObject("Particles", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 0));
    go.QueryComponent<ParticleSystem>()->GetMainSettings().scalingMode = kParticleScalingHierarchy;
    ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
    // With scale (2, 2, 0) the centre becomes 4 / 2 = 2 and 2 / 2 = 1. The z axis has no inverse,
    // so its centre 6 and extent 2 both collapse to 0 instead of becoming infinite.
    renderer.SetParticleBounds(AABB(Vector3f(4, 2, 6), Vector3f(2, 2, 2)));
    Update(renderer, 7);
    ExpectNear(renderer.GetTransformInfo().localAABB.m_Center, Vector3f(2, 1, 0), "local centre");
    ExpectNear(renderer.GetTransformInfo().localAABB.m_Extent, Vector3f(1, 1, 0), "local extent");
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    // No earlier matrix exists on a first update, so the previous one must equal the current one
    // in all 16 entries.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(info.previousWorldMatrix[i], info.worldMatrix[i]);
    // Two unset matrices would pass the loop above as well; this shows that the real scale was
    // written.
    EXPECT_EQ(info.worldMatrix.Get(0, 0), 2.0f);
}

TEST_F(ParticleRendererTransformTest, TheUpdateManagerKnowsKindSeven)
{
    ASSERT_NE(GetRendererUpdateManagerPtr(), nullptr);
    EXPECT_NE(GetRendererUpdateManagerPtr()->GetSystem(kRendererParticleSystem), kNoTransformChangeSystem);
}
}

namespace particle_renderer_bounds_tests
{
TEST_F(ParticleRendererTransformTest, PostUpdatePublishesTheSystemsWorldBoundsToItsRenderer)
{
    GameObject& go = MakeGameObject("Particles", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
    ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
    AddParticles(system, 3);
    for (size_t i = 0; i < 3; ++i)
        system.GetParticles().position[0][i] = static_cast<float>(i) * 4.0f;
    // ComputeBounds has to come first, since PostUpdate passes on the box that it leaves in the
    // system. The particles sit at x = 0, 4 and 8.
    system.ComputeBounds();
    system.PostUpdate();
    const AABB expected = system.GetWorldBounds();
    EXPECT_EQ(renderer.GetParticleBounds().m_Center, expected.m_Center);
    EXPECT_EQ(renderer.GetParticleBounds().m_Extent, expected.m_Extent);
    // Rules out a pass in which both boxes are merely empty.
    EXPECT_GT(expected.m_Extent.x, 0.0f);
}
}
