/*
 * Exercises the per-camera slots of temporary render textures, keyed by type, and the matrix
 * snapshots taken around rendering. A slot is filled by the first successful request and answers
 * later ones until ReleaseTemporaryTextures empties it into the pool. Tests pass the fixture's
 * outer state by hand, while CameraRenderingScope supplies a second state for a nested render and
 * makes it current until the scope ends. The snapshot test works on the device alone: set,
 * capture, overwrite, restore, compare.
 */
#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Graphics/Textures/RenderTextureCameraHooks.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
class BuiltinTempTexturesTest : public CameraTest
{
protected:
    // Runs ahead of the base fixture's teardown. The textures go back to the pool first, and the
    // current-state pointer is cleared because the nested render test aims it at outer, a member
    // that dies with this object.
    ~BuiltinTempTexturesTest() override
    {
        outer.ReleaseTemporaryTextures();
        SetCurrentCameraRenderingState(nullptr);
    }

    RenderTexture* Get(CameraRenderingState& state, int32_t type, int32_t width, int32_t height, int32_t colorFormat = 0)
    {
        return GetBuiltinTempRenderTexture(state, type, width, height, 0, colorFormat, 0, 0, 1);
    }

    CameraRenderingState outer;
};

TEST_F(BuiltinTempTexturesTest, ATypeKeepsItsFirstTextureWhateverLaterRequestsAsk)
{
    RenderTexture* gbuffer = Get(outer, kBuiltinTempGBuffer0, 64, 32, 0);
    ASSERT_NE(gbuffer, nullptr);
    EXPECT_EQ(Get(outer, kBuiltinTempGBuffer0, 16, 16, 2), gbuffer);
    EXPECT_EQ(gbuffer->GetWidth(), 64);
    RenderTexture* other = Get(outer, kBuiltinTempGBuffer3, 64, 32, 0);
    EXPECT_NE(other, gbuffer);
    // Counted while both slots are filled, so the release has to lower it by exactly two: one
    // texture per type, and none for the 16x16 request that was answered from the slot.
    const size_t inUse = GetRenderTexturePool()->GetInUseCount();
    outer.ReleaseTemporaryTextures();
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), inUse - 2);
    EXPECT_EQ(outer.temporaryTextures[kBuiltinTempGBuffer0], nullptr);
}

TEST_F(BuiltinTempTexturesTest, TypeOneIsTheActiveRenderTexture)
{
    EXPECT_EQ(Get(outer, kBuiltinTempActive, 8, 8), nullptr) << "the back buffer is active";
    RenderTexture& active = MakeTexture(32, 32);
    RenderTexture::SetActive(&active, 0, -1, 0, 0);
    EXPECT_EQ(Get(outer, kBuiltinTempActive, 8, 8), &active);
    // The slot stays empty, so a later release finds nothing of this type to hand to the pool, and
    // the active texture stays with its owner.
    EXPECT_EQ(outer.temporaryTextures[kBuiltinTempActive], nullptr);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

// The hooks are plain function pointers with no context argument, so a test switches the camera on
// and off through this static.
bool s_HasCamera = false;
bool TestCurrentCamera(RectInt& pixelRect, float viewport[4])
{
    if (!s_HasCamera)
        return false;
    pixelRect = RectInt{0, 0, 48, 24};
    viewport[0] = viewport[1] = 0.0f;
    viewport[2] = viewport[3] = 1.0f;
    return true;
}

bool TestCurrentCameraPixelRect(RectInt& pixelRect)
{
    float viewport[4];
    return TestCurrentCamera(pixelRect, viewport);
}

TEST_F(BuiltinTempTexturesTest, AFailedCreationIsLoggedWithTheAskedSizeAndTriedAgainLater)
{
    s_HasCamera = false;
    GetRenderTextureCameraHooks().getCurrentCamera = &TestCurrentCamera;
    GetRenderTextureCameraHooks().getCurrentCameraPixelRect = &TestCurrentCameraPixelRect;
    // No camera and no screen: a screen-sized request cannot be made.
    EXPECT_EQ(GetBuiltinTempRenderTexture(outer, kBuiltinTempMotionVectors, -1, -1, 2, 7, 0, 0, 1), nullptr);
    EXPECT_EQ(log.CountContaining("Failed to create temporary builtin render texture (type 15 size -1x-1 color format 7 depth format 2)"), 1u);
    // A failure must leave the slot null. Anything stored here would answer the next request and
    // stop the second attempt below.
    EXPECT_EQ(outer.temporaryTextures[kBuiltinTempMotionVectors], nullptr);
    s_HasCamera = true;
    // The same request as before, but the hook now reports a camera: -1 by -1 resolves to its 48
    // by 24 pixel rectangle.
    RenderTexture* texture = GetBuiltinTempRenderTexture(outer, kBuiltinTempMotionVectors, -1, -1, 2, 7, 0, 0, 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 48);
    EXPECT_EQ(texture->GetHeight(), 24);
    outer.ReleaseTemporaryTextures();
    // The hooks are shared by the whole process, so the test functions must not stay installed for
    // the tests that follow.
    InstallCameraFunctions();
}

TEST_F(BuiltinTempTexturesTest, AStandaloneRenderInsideAnotherLeavesTheOuterSlots)
{
    Camera& outerCamera = MakeCamera("outer");
    Camera& inner = MakeCamera("inner");
    RenderManager& manager = GetRenderManager();
    manager.SetCurrentCamera(&outerCamera);
    SetCurrentCameraRenderingState(&outer);
    RenderTexture* outerTexture = Get(outer, kBuiltinTempDepthNormals, 32, 32);
    ASSERT_NE(outerTexture, nullptr);
    {
        // The scope's state starts with its own slots, so the same type and size yields a
        // different texture here. Leaving the block ends that state and must bring back both the
        // outer state pointer and the outer camera.
        CameraRenderingScope scope(inner);
        EXPECT_EQ(GetCurrentCameraRenderingState(), &scope.GetState());
        EXPECT_EQ(manager.GetCurrentCamera(), &inner);
        RenderTexture* innerTexture = Get(*GetCurrentCameraRenderingState(), kBuiltinTempDepthNormals, 32, 32);
        ASSERT_NE(innerTexture, nullptr);
        EXPECT_NE(innerTexture, outerTexture);
    }
    EXPECT_EQ(GetCurrentCameraRenderingState(), &outer);
    EXPECT_EQ(manager.GetCurrentCamera(), &outerCamera);
    EXPECT_EQ(outer.temporaryTextures[kBuiltinTempDepthNormals], outerTexture);
    EXPECT_EQ(Get(outer, kBuiltinTempDepthNormals, 32, 32), outerTexture);
    manager.SetCurrentCamera(nullptr);
}

TEST_F(BuiltinTempTexturesTest, AMatrixSnapshotRestoresAllThreeMatrices)
{
    // A translation, a scale and a perspective: three matrices that differ, so a restore that
    // swapped two of them would fail the comparisons.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f view;
    view.SetScale(Vector3f(2, 2, 2));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    GfxMatrixSnapshot snapshot;
    GfxMatrixSnapshot::Capture(snapshot, device);
    SetUnitOrthoProjection(device, -1.0f, 100.0f);
    device.SetWorldMatrix(view);
    GfxMatrixSnapshot::Restore(snapshot);
    EXPECT_TRUE(CompareApproximately(device.GetWorldMatrix(), world));
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view));
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), projection));

    GfxViewProjectionSnapshot viewProjection;
    GfxViewProjectionSnapshot::Capture(viewProjection, device);
    SetOrthoProjectionForRect(Rectf(0, 0, 10, 20), device, true);
    Matrix4x4f expected;
    // The rectangle at (0, 0), 10 wide and 20 high, becomes left 0, right 10, bottom 0, top 20,
    // with depth from -1 to 100.
    expected.SetOrtho(0, 10, 0, 20, -1, 100);
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), expected));
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), Matrix4x4f::identity));
    GfxViewProjectionSnapshot::Restore(viewProjection);
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view));
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), projection));
}
} // namespace
