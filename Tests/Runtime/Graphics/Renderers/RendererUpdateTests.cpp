/*
 * Follows a transform change through the update manager into a renderer's cached matrices and
 * bounds, and from there into its scene slot. A test moves a transform, runs UpdateAll or asks one
 * renderer for its world box, and then compares the cached info. The manager's frame counter
 * decides when the current matrix becomes the previous one, so the order of NextFrame, move and
 * update is what most motion tests vary.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"

namespace
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    // The translation sits in the fourth column, rows 0 to 2.
    matrix.Get(0, 3) = x;
    matrix.Get(1, 3) = y;
    matrix.Get(2, 3) = z;
    return matrix;
}

// Frames counted as a camera asking for motion vectors counts them.
class RendererUpdates : public RendererTest
{
protected:
    MeshRenderer& MakeAt(const char* name, const Vector3f& position)
    {
        // The mesh is one triangle spanning (0, 0, 0) to (1, 1, 1), so a world box has its centre
        // at the position plus 0.5 on each axis.
        MeshRenderer& renderer = MakeMeshRenderer(name, &NewMesh());
        TransformOf(renderer).SetLocalPosition(position);
        return renderer;
    }
    static void NextFrame() { Updates().AdvanceFrame(); }
    static int32_t Frame() { return Updates().GetFrameCounter(); }
};

TEST_F(RendererUpdates, ARendererThatNeverMovesIsUpdatedOnce)
{
    MeshRenderer& renderer = MakeAt("Still", Vector3f(1, 2, 3));
    UpdateAll();
    // A reference into the renderer, so the checks after later updates see the new values without
    // fetching it again.
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    const int32_t first = Frame();
    EXPECT_EQ(info.frameStamp, first);
    ExpectMatrixEq(Translation(1, 2, 3), info.worldMatrix);
    // On its first update a renderer has no earlier position, so both matrices are equal and it
    // shows no motion.
    ExpectMatrixEq(info.worldMatrix, info.previousWorldMatrix);

    NextFrame();
    UpdateAll();
    // The stamp stays at the first frame: nothing moved and the previous matrix already matches,
    // so there is no work to do.
    EXPECT_EQ(info.frameStamp, first);
    ExpectMatrixEq(info.worldMatrix, info.previousWorldMatrix);
    NextFrame();
    UpdateAll();
    EXPECT_EQ(info.frameStamp, first);
}

TEST_F(RendererUpdates, MovedInOneFrameThePreviousMatrixIsTheFrameBeforesUntilTheNextFrame)
{
    MeshRenderer& renderer = MakeAt("Mover", Vector3f(1, 0, 0));
    UpdateAll();
    const RendererTransformInfo& info = renderer.GetTransformInfo();

    NextFrame();  // frame n
    TransformOf(renderer).SetLocalPosition(Vector3f(2, 0, 0));
    UpdateAll();
    EXPECT_EQ(info.frameStamp, Frame());
    ExpectMatrixEq(Translation(2, 0, 0), info.worldMatrix);
    ExpectMatrixEq(Translation(1, 0, 0), info.previousWorldMatrix);

    NextFrame();  // frame n + 1, not moved
    UpdateAll();
    // The renderer has stopped but needs one more update, in which the previous matrix catches up
    // from x = 1 to x = 2. Without it the renderer would seem to move forever.
    ExpectMatrixEq(Translation(2, 0, 0), info.worldMatrix);
    ExpectMatrixEq(Translation(2, 0, 0), info.previousWorldMatrix);
}

TEST_F(RendererUpdates, SeveralMovesInOneFrameKeepTheLastFramesMatrix)
{
    MeshRenderer& renderer = MakeAt("Restless", Vector3f(1, 0, 0));
    UpdateAll();
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    NextFrame();
    TransformOf(renderer).SetLocalPosition(Vector3f(2, 0, 0));
    UpdateAll();
    TransformOf(renderer).SetLocalPosition(Vector3f(3, 0, 0));
    UpdateAll();
    TransformOf(renderer).SetLocalPosition(Vector3f(4, 0, 0));
    UpdateAll();
    // Only the first update of a frame saves the old matrix, here x = 1. The moves to 3 and 4
    // replace the current matrix alone; saving again would leave x = 3 as the previous one.
    ExpectMatrixEq(Translation(4, 0, 0), info.worldMatrix);
    ExpectMatrixEq(Translation(1, 0, 0), info.previousWorldMatrix);
}

TEST_F(RendererUpdates, WithoutCountedFramesEveryMoveIsInTheSameFrame)
{
    MeshRenderer& renderer = MakeAt("Uncounted", Vector3f(1, 0, 0));
    UpdateAll();
    const int32_t frame = Frame();
    TransformOf(renderer).SetLocalPosition(Vector3f(5, 0, 0));
    UpdateAll();
    EXPECT_EQ(Frame(), frame);
    // The first update and the move share one frame number, so the matrix from the first update
    // stays as the previous one.
    ExpectMatrixEq(Translation(1, 0, 0), renderer.GetTransformInfo().previousWorldMatrix);
}

TEST_F(RendererUpdates, WorldBoundsFollowTheTransformIntoTheScene)
{
    MeshRenderer& renderer = MakeAt("Bounded", Vector3f(0, 5, 0));
    UpdateAll();
    AABB expected;
    TransformAABB(renderer.GetTransformInfo().localAABB, Translation(0, 5, 0), expected);
    ExpectBoxEq(expected, renderer.GetTransformInfo().worldAABB);
    ExpectBoxEq(expected, SceneBoundsOf(renderer));
}

TEST_F(RendererUpdates, WorldBoundsOutsideTheSceneTouchNoSceneEntry)
{
    MeshRenderer& member = MakeAt("Member", Vector3f(0, 0, 0));
    MeshRenderer& outside = MakeAt("Outside", Vector3f(0, 0, 0));
    UpdateAll();
    outside.SetEnabled(false);
    ASSERT_EQ(outside.GetSceneHandle(), kInvalidSceneHandle);
    const AABB memberBounds = SceneBoundsOf(member);
    // Copied after the renderer has left, so that its removal is not taken for a change made by
    // the bounds query.
    std::vector<AABB> before(Scene().GetBounds(), Scene().GetBounds() + Scene().GetNodeCount());

    TransformOf(outside).SetLocalPosition(Vector3f(7, 0, 0));
    // The box is worked out on request although there is no handle. Using the invalid handle as an
    // index would write outside the renderer's own entry.
    const AABB world = outside.GetWorldAABB();
    // The triangle's centre at 0.5 plus the move of 7.
    EXPECT_FLOAT_EQ(world.GetCenter().x, 7.5f);
    for (int32_t slot = 0; slot < Scene().GetNodeCount(); ++slot)
    {
        EXPECT_EQ(std::memcmp(&before[static_cast<size_t>(slot)], &Scene().GetBounds()[slot], sizeof(AABB)), 0) << slot;
    }
    ExpectBoxEq(memberBounds, SceneBoundsOf(member));
}

TEST_F(RendererUpdates, AMemberBroughtUpToDateAloneWritesItsOwnSlot)
{
    MeshRenderer& renderer = MakeAt("Asked", Vector3f(0, 0, 0));
    UpdateAll();
    TransformOf(renderer).SetLocalPosition(Vector3f(0, 0, 3));
    // No UpdateAll runs after the move: this call alone must refresh the renderer and also store
    // the box in its scene slot, or culling would use the old one.
    const AABB world = renderer.GetWorldAABB();
    EXPECT_FLOAT_EQ(world.GetCenter().z, 3.5f);
    ExpectBoxEq(world, SceneBoundsOf(renderer));
}

TEST_F(RendererUpdates, MeshRenderersShareOneSystem)
{
    // The system for mesh renderers exists before this test makes one, while the sprite type has
    // none.
    const TransformChangeSystemHandle system = Updates().GetSystem(kRendererMesh);
    EXPECT_NE(system, kNoTransformChangeSystem);
    EXPECT_EQ(Updates().GetSystem(kRendererSprite), kNoTransformChangeSystem);
    MeshRenderer& a = MakeAt("A", Vector3f(0, 0, 0));
    MeshRenderer& b = MakeAt("B", Vector3f(0, 0, 0));
    UpdateAll();
    EXPECT_TRUE(Updates().IsRendererUpToDate(a, TransformOf(a).GetTransformAccess()));
    EXPECT_TRUE(Updates().IsRendererUpToDate(b, TransformOf(b).GetTransformAccess()));
}
} // namespace
