/*
 * Checks how enabled on-screen cameras are grouped into stacks and how a stack's render target is
 * chosen. The fixture rebuilds one shared list of stacks, either from the render manager's cameras
 * or from a single camera, and then derives a rendering state from the first stack. Around that
 * path the cases vary the HDR, anti-aliasing, rendering path and target texture settings and watch
 * the target kind, format and sample count change. The last two cases fill or initialise a
 * rendering state without building stacks.
 */
#include "Runtime/Camera/CameraStacks.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
class CameraStacksTest : public CameraTest
{
protected:
    // A derived destructor runs before its base, so the stacks go while the cameras they list
    // still exist.
    ~CameraStacksTest() override { DestroyCameraStacks(stacks); }

    void Build() { BuildCameraStacks(GetRenderManager().GetOnscreenCameras(), stacks); }
    // The state of the only stack of the given camera alone.
    int32_t KindOf(Camera& camera)
    {
        dynamic_array<InstanceID> one;
        one.push_back(camera.GetInstanceID());
        // The same list is filled on each call, and the size check shows that earlier stacks are
        // replaced, not added to. The new stack stays in the list so that a test can look at its
        // flags afterwards.
        BuildCameraStacks(one, stacks);
        EXPECT_EQ(stacks.size(), 1u);
        CameraRenderingState state;
        state.InitFromStack(*stacks[0], true);
        return state.targetKind;
    }

    // The list holds raw pointers, which DestroyCameraStacks releases.
    dynamic_array<CameraStack*> stacks;
};

TEST_F(CameraStacksTest, CamerasWithOneViewportShareAStackAndAnotherViewportStartsOne)
{
    Camera& a = MakeCamera("a");
    Camera& b = MakeCamera("b");
    b.SetDepth(1.0f);
    Camera& c = MakeCamera("c");
    c.SetDepth(2.0f);
    c.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    Camera& off = MakeCamera("disabled");
    // The disabled camera has the highest depth and a full viewport, unlike the half-width one of
    // the camera before it. If it were counted, it would start a third stack.
    off.SetDepth(3.0f);
    off.SetEnabled(false);
    Build();
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks[0]->cameras.size(), 2u);
    EXPECT_EQ(stacks[0]->cameras[0], a.GetInstanceID());
    EXPECT_EQ(stacks[0]->cameras[1], b.GetInstanceID());
    ASSERT_EQ(stacks[1]->cameras.size(), 1u);
    EXPECT_EQ(stacks[1]->cameras[0], c.GetInstanceID());
}

TEST_F(CameraStacksTest, TargetKindsFollowTheCameraAndTheTier)
{
    GraphicsSettings& settings = MakeGraphicsSettings();
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetHDR(false);
    EXPECT_EQ(KindOf(camera), kCameraTargetBackBuffer);

    camera.SetHDR(true);
    EXPECT_EQ(KindOf(camera), kCameraTargetBackBuffer) << "the tier does not use HDR";
    // HDR needs both the camera's flag and that of the active tier, which the fixture sets to the
    // first one, index 0.
    settings.GetTierSettings(0).useHDR = true;
    EXPECT_EQ(KindOf(camera), kCameraTargetIntermediate);
    EXPECT_TRUE(stacks[0]->hdr);

    camera.SetHDR(false);
    camera.SetForceIntoRT(true);
    EXPECT_EQ(KindOf(camera), kCameraTargetIntermediate);
    camera.SetForceIntoRT(false);

    // Deferred cannot render into a multisampled texture directly.
    camera.SetRenderingPath(kRenderPathDeferredShading);
    // The four samples are what rule out drawing directly. Back on the forward path the same
    // texture is used as the target itself.
    camera.SetTargetTexture(&MakeTexture(128, 128, 4));
    EXPECT_EQ(KindOf(camera), kCameraTargetIntermediate);
    camera.SetRenderingPath(kRenderPathForward);
    EXPECT_EQ(KindOf(camera), kCameraTargetDirect);
}

TEST_F(CameraStacksTest, TheIntermediateFormatFollowsTheHDRMode)
{
    GraphicsSettings& settings = MakeGraphicsSettings();
    struct Case
    {
        bool tierHDR;
        int32_t hdrMode;
        bool hdr;
        bool skip8;
        bool packedSupported;
        int32_t expected;
    };
    // With HDR on, mode 2 picks format 22 if the device supports it and falls back to 2 if not;
    // modes 0 and 1 give 2. Turning HDR off, in the tier or in the argument, gives 7 with skip8
    // set and 8 without it.
    const Case cases[] = {
        {true, 0, true, true, true, 2},  {true, 1, true, true, true, 2},   {true, 2, true, true, true, 22},
        {true, 2, true, true, false, 2}, {false, 2, true, true, true, 7},  {true, 2, false, true, true, 7},
        {true, 2, false, false, true, 8},
    };
    for (const Case& c : cases)
    {
        settings.GetTierSettings(0).useHDR = c.tierHDR;
        settings.GetTierSettings(0).hdrMode = c.hdrMode;
        GetGraphicsCaps().supportsRenderTextureFormat[22] = c.packedSupported;
        EXPECT_EQ(ChooseIntermediateFormat(c.hdr, false, c.skip8), c.expected) << c.hdrMode << " " << c.hdr << " " << c.skip8;
    }
}

TEST_F(CameraStacksTest, SampleCountsAreLimitedToOneToEight)
{
    struct Case
    {
        int32_t quality;
        int32_t expected;
    };
    // Values outside the range go to its nearest end: 16 becomes 8, while 0 and -3 become 1.
    for (const Case& c : {Case{16, 8}, Case{0, 1}, Case{4, 4}, Case{-3, 1}})
    {
        SetQualityAntiAliasing(c.quality);
        EXPECT_EQ(GetAntiAliasingSampleCount(), c.expected) << c.quality;
    }
    // Four samples would pass the limits, so the 1 that follows can only come from the missing
    // device support.
    SetQualityAntiAliasing(4);
    GetGraphicsCaps().hasMultisampledRenderTextures = false;
    EXPECT_EQ(GetAntiAliasingSampleCount(), 1);
}

TEST_F(CameraStacksTest, MultisamplingIsDroppedForDeferredStacksAndSingleSamples)
{
    SetQualityAntiAliasing(4);
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathForward);
    // Called only to rebuild the stack; the returned kind does not matter here.
    KindOf(camera);
    EXPECT_TRUE(stacks[0]->msaa);
    camera.SetRenderingPath(kRenderPathDeferredShading);
    KindOf(camera);
    EXPECT_FALSE(stacks[0]->msaa);
    EXPECT_TRUE(stacks[0]->deferred);
    camera.SetRenderingPath(kRenderPathForward);
    SetQualityAntiAliasing(1);
    KindOf(camera);
    EXPECT_FALSE(stacks[0]->msaa);
}

TEST_F(CameraStacksTest, DestinationsOfImageEffects)
{
    Camera& first = MakeCamera("first");
    Camera& last = MakeCamera("last");
    last.SetDepth(1.0f);
    RenderTexture& target = MakeTexture(64, 64);
    CameraRenderingState state;
    state.firstCamera = &first;
    state.lastCamera = &last;
    state.currentCamera = &first;
    state.targetKind = kCameraTargetBackBuffer;
    // A null destination stands for the back buffer.
    EXPECT_EQ(state.GetImageEffectDestination(false), nullptr);
    state.targetKind = kCameraTargetDirect;
    state.targetDescription.targetTexture = &target;
    EXPECT_EQ(state.GetImageEffectDestination(false), &target);
    // The last camera of an intermediate stack writes into its own target.
    state.targetKind = kCameraTargetIntermediate;
    // The description still names the texture, so a null result shows that the last camera's own
    // target was used.
    state.currentCamera = &last;
    EXPECT_EQ(state.GetImageEffectDestination(false), nullptr) << "the last camera draws to the back buffer";
    // An empty log up to here ties the message counted below to the unknown kind.
    EXPECT_TRUE(log.Entries().empty());

    state.targetKind = 6;
    EXPECT_EQ(state.GetImageEffectDestination(false), nullptr);
    EXPECT_EQ(log.CountContaining("Unknown camera stack stereo target type: 6."), 1u);
}

TEST_F(CameraStacksTest, DestroyingTheCurrentTargetEmptiesTheDescription)
{
    Camera& camera = MakeCamera();
    RenderTexture& target = MakeTexture(64, 64);
    camera.SetTargetTexture(&target);
    CameraRenderingState state;
    state.InitForCamera(camera);
    EXPECT_EQ(state.targetKind, kCameraTargetDirect);
    // Destroying a texture reaches this state only through the global pointer to the current one.
    // The state lives on the test's stack, so the pointer has to be cleared again before the
    // function ends.
    SetCurrentCameraRenderingState(&state);
    DestroyNow(target);
    EXPECT_EQ(state.targetDescription.targetTexture, nullptr);
    SetCurrentCameraRenderingState(nullptr);
}
} // namespace
