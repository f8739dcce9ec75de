#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/Probes/ReflectionProbeRenderHooks.h"
#include "Runtime/Camera/RenderLoops/ReflectionProbeRendering.h"
#include "Runtime/Camera/Scene/ReflectionProbeRenderCount.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/QualitySetting.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Runtime/Camera/RenderLoops/BlitTestSupport.h"

namespace reflection_probe_realtime_tests
{
// What the refresh steps asked of the drawing hooks, one line per call.
std::vector<std::string> s_Calls;
// When set, FakeRender asks this probe for a refresh in the middle of a render; null means no such
// request.
ReflectionProbe* s_RequestFromRender = nullptr;
// The textures in the culling data at the time of each fake render, one per probe. They add up
// over several renders until SetUp clears them.
std::vector<TextureID> s_ProbeTexturesSeen;

// Logs the probe's name, or "sky" for a null probe, then the face mask and the target's width.
// "render Probe 63 32" is all six faces, since 63 is six set bits, at 32 texels. The textures are
// noted before the nested request is made, so they show the state the render itself sees.
void FakeRender(ReflectionProbe* probe, RenderTexture& target, int32_t faceMask, bool)
{
    s_Calls.push_back(Format("render %s %d %d", probe != nullptr ? probe->GetName() : "sky", faceMask, target.GetWidth()).c_str());
    for (const ReflectionProbeShadingData& data : GetReflectionProbeManager().GetCullingData().probes)
        s_ProbeTexturesSeen.push_back(data.texture);
    if (s_RequestFromRender != nullptr)
        s_RequestFromRender->RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), true);
}
// Returns 1 for the finalising call alone. A logged "convolve 1 63 2 -1 1" reads as flags, face
// mask, first, last and finalise.
int32_t FakeConvolve(RenderTexture*, RenderTexture*, uint32_t flags, uint32_t faceMask, int32_t first, int32_t last, bool finalize)
{
    s_Calls.push_back(Format("convolve %u %u %d %d %d", flags, faceMask, first, last, finalize ? 1 : 0).c_str());
    return finalize ? 1 : 0;
}
// The first number logged is 1 when both sources are the same texture and there is a destination,
// so "blend 1 1.0" confirms the arguments without naming any texture.
bool FakeBlend(Texture* a, Texture* b, RenderTexture* destination, float t)
{
    s_Calls.push_back(Format("blend %d %.1f", a == b && destination != nullptr ? 1 : 0, t).c_str());
    return true;
}

// Replaces the quality settings and the drawing hooks for the length of a test, and supplies
// render settings where none exist. Tests make probes through MakeRealtimeProbe, which notes them
// for destruction in TearDown.
class ReflectionProbeRealtimeTest : public BlitTest
{
protected:
    void SetUp() override
    {
        BlitTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The upper limit that the pool test's 4096 request is clamped to.
        caps.maxCubeMapSize = 2048;
        caps.hasRenderToCubemap = true;
        caps.hasMipmappedRenderTextures = true;
        m_Quality = NewTestObject<QualitySettings>();
        m_Quality->m_QualitySettings.clear();
        m_Quality->m_QualitySettings.push_back(QualitySetting());
        m_Quality->m_QualitySettings[0].realtimeReflectionProbes = true;
        // A capture replaces this value while it renders, and the capture test expects 40 to be
        // back afterwards.
        m_Quality->m_QualitySettings[0].shadowDistance = 40.0f;
        m_Quality->m_CurrentQuality = 0;
        SetGameManager(kManagerSlotQualitySettings, m_Quality);
        // Made only when the slot is empty. Otherwise m_Settings stays null, which tells TearDown
        // that the settings belong to someone else and must stay.
        if (GetGameManagerIfExists(kManagerSlotRenderSettings) == nullptr)
        {
            m_Settings = NewTestObject<RenderSettings>();
            m_Settings->Reset();
            SetGameManager(kManagerSlotRenderSettings, m_Settings);
        }
        // The getter returns a reference to the live hooks, so this copy has to be taken before
        // the assignments below overwrite them.
        m_SavedHooks = GetReflectionProbeRenderHooks();
        ReflectionProbeRenderHooks& hooks = GetReflectionProbeRenderHooks();
        hooks.renderProbe = &FakeRender;
        hooks.convolve = &FakeConvolve;
        hooks.blend = &FakeBlend;
        hooks.giOutputsReady = nullptr;
        s_Calls.clear();
        s_ProbeTexturesSeen.clear();
        s_RequestFromRender = nullptr;
    }
    void TearDown() override
    {
        // Goes from the newest object to the oldest. Looking each one up by its ID skips an object
        // that a test has already destroyed, where a stored pointer would dangle.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        // The records and the probe camera are reached through the manager, so they have to go
        // before it is destroyed. The camera's whole game object is destroyed, not just the
        // component.
        if (ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
        {
            manager->ReleaseFreeRenderRecords(true);
            if (Object* camera = Object::IDToPointer(manager->GetProbeCameraID()))
                DestroyObjectChecked(static_cast<Kestu::Component*>(camera)->GetGameObjectPtr());
        }
        DestroyReflectionProbeManager();
        GetReflectionProbeRenderHooks() = m_SavedHooks;
        // The slot is emptied before the object goes, so that the manager table doesn't point at a
        // destroyed object in between.
        SetGameManager(kManagerSlotQualitySettings, nullptr);
        Object::DestroyObjectImmediately(m_Quality);
        if (m_Settings != nullptr)
        {
            SetGameManager(kManagerSlotRenderSettings, nullptr);
            Object::DestroyObjectImmediately(m_Settings);
        }
        BlitTest::TearDown();
    }

    // Makes a 32 texel realtime probe at the given position. The tests change other fields through
    // the returned reference, which has to happen before the request that should use them. The
    // probe belongs to its game object, which TearDown destroys.
    ReflectionProbe& MakeRealtimeProbe(const char* name, const Vector3f& position = Vector3f(0, 0, 0), int32_t timeSlicing = 0)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform", "ReflectionProbe"});
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *gameObject->QueryComponent<ReflectionProbe>();
        probe.mode = kReflectionProbeModeRealtime;
        probe.refreshMode = 2;
        probe.timeSlicing = timeSlicing;
        probe.resolution = 32;
        return probe;
    }
    // The steps of one frame: the culling data, then the due refreshes.
    std::vector<std::string> Frame()
    {
        // Cleared first, so that the returned copy holds this frame's calls and none from earlier
        // frames.
        s_Calls.clear();
        ReflectionProbeManager& manager = GetReflectionProbeManager();
        manager.UpdateCullingData();
        manager.RenderRealtimeProbes();
        return s_Calls;
    }

    QualitySettings* m_Quality = nullptr;
    RenderSettings* m_Settings = nullptr;
    ReflectionProbeRenderHooks m_SavedHooks;
    std::vector<InstanceID> m_Objects;
};

using Lines = std::vector<std::string>;

// The request queues three steps and each frame runs one: the render of all faces, a first
// convolution, then the finalising convolution together with the blend. Until that last step the
// result stays in the in-flight record, which is why GetTexture() is still null after the second
// frame.
TEST_F(ReflectionProbeRealtimeTest, ATimeSlicedRefreshRendersConvolvesAndPublishesOverThreeFrames)
{
    ReflectionProbe& probe = MakeRealtimeProbe("Probe");
    GetReflectionProbeManager().UpdateCullingData();
    probe.RequestRefresh(kReflectionProbeAllFacesAtOnce, PPtr<Texture>(), false);

    EXPECT_EQ(Frame(), (Lines{"render Probe 63 32"}));
    EXPECT_EQ(probe.renderState, 1);
    ASSERT_NE(probe.inFlightRecord, nullptr);
    EXPECT_EQ(Frame(), (Lines{"convolve 1 63 1 1 0"}));
    EXPECT_EQ(probe.GetTexture(), nullptr) << "nothing published yet";
    EXPECT_EQ(Frame(), (Lines{"convolve 1 63 2 -1 1", "blend 1 1.0"}));

    EXPECT_EQ(probe.renderState, 0);
    EXPECT_FALSE(probe.refreshPending);
    EXPECT_TRUE(probe.realtimeTextureValid);
    EXPECT_EQ(probe.inFlightRecord, nullptr);
    ASSERT_NE(probe.realtimeTexture, nullptr);
    EXPECT_EQ(probe.GetTexture(), probe.realtimeTexture);
    EXPECT_EQ(probe.realtimeTexture->GetDimension(), kTexDimCube);
    EXPECT_EQ(probe.realtimeTexture->GetWidth(), 32);
    EXPECT_TRUE(probe.realtimeTexture->GetMipMap());
    // Frame() updates the culling data before it runs the steps, so the new texture can be in the
    // entry here only because publishing it refreshed the entry as well.
    EXPECT_EQ(GetReflectionProbeManager().GetCullingData().probes[0].texture, probe.realtimeTexture->GetTextureID()) << "culling entry refreshed";
    ASSERT_EQ(GetReflectionProbeManager().GetRenderRecords().size(), 1u);
    // The finished record stays in the pool, marked free for the next refresh, and isn't
    // destroyed.
    EXPECT_TRUE(GetReflectionProbeManager().GetRenderRecords()[0]->free);
    EXPECT_TRUE(Frame().empty());
}

// Six frames render one face each, with the masks 1, 2, 4, 8, 16 and 32 that add up to 63, and two
// more convolve: 6 + 2 = 8.
TEST_F(ReflectionProbeRealtimeTest, IndividualFacesTakeEightFramesAndNoSlicingOneWithEveryBounce)
{
    ReflectionProbe& probe = MakeRealtimeProbe("Probe");
    probe.RequestRefresh(kReflectionProbeIndividualFaces, PPtr<Texture>(), false);
    Lines frames;
    for (int32_t frame = 0; frame < 8; ++frame)
    {
        const Lines lines = Frame();
        ASSERT_FALSE(lines.empty()) << "frame " << frame;
        // Keeps the first line of each frame, so a further call in the same frame, such as a blend
        // after the final convolution, isn't part of the comparison.
        frames.push_back(lines.front());
    }
    EXPECT_EQ(frames, (Lines{"render Probe 1 32", "render Probe 2 32", "render Probe 4 32", "render Probe 8 32", "render Probe 16 32",
                             "render Probe 32 32", "convolve 1 63 1 1 0", "convolve 1 63 2 -1 1"}));
    EXPECT_EQ(probe.renderState, 0);

    // Without slicing, a bounce is four lines, and a second bounce repeats the whole sequence in
    // the same frame: 2 x 4 = 8 lines.
    GetRenderSettings().m_ReflectionBounces = 2;
    probe.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), false);
    const Lines bounce = {"render Probe 63 32", "convolve 1 63 1 1 0", "convolve 1 63 2 -1 1", "blend 1 1.0"};
    Lines twice = bounce;
    twice.insert(twice.end(), bounce.begin(), bounce.end());
    EXPECT_EQ(Frame(), twice);
    // Put back because the render settings may not be the fixture's own and could then outlive
    // this test.
    GetRenderSettings().m_ReflectionBounces = 1;
    EXPECT_EQ(GetReflectionProbeManager().GetRenderRecords().size(), 1u) << "each bounce takes the same pooled pair";
}

// The one render notes both culling entries, and both hold the black cube, even that of the second
// probe, which has a custom texture. Once the render is over, entry 1 holds the custom texture
// again.
TEST_F(ReflectionProbeRealtimeTest, WithOneBounceProbesSeeEachOtherBlackWhileRendering)
{
    ReflectionProbe& first = MakeRealtimeProbe("First");
    ReflectionProbe& second = MakeRealtimeProbe("Second", Vector3f(20, 0, 0));
    second.mode = kReflectionProbeModeCustom;
    Texture& custom = MakeTexture();
    second.customTexture = PPtr<Texture>(&custom);
    GetReflectionProbeManager().UpdateCullingData();
    first.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), false);
    Frame();
    EXPECT_EQ(s_ProbeTexturesSeen, (std::vector<TextureID>{GetBlackCubeTextureID(), GetBlackCubeTextureID()}));
    EXPECT_EQ(GetReflectionProbeManager().GetCullingData().probes[1].texture, custom.GetTextureID()) << "rebuilt after the render";
}

// The setting is switched off after the requests were made, so it is the frame that has to respect
// it. The 3 time-sliced entries are the steps of the all-faces request and the 1 immediate entry
// is the unsliced one. No record exists, as a request by itself doesn't take one.
TEST_F(ReflectionProbeRealtimeTest, RealtimeProbesOffInTheQualityLevelExecuteNothingAndKeepTheQueues)
{
    ReflectionProbe& probe = MakeRealtimeProbe("Probe");
    probe.RequestRefresh(kReflectionProbeAllFacesAtOnce, PPtr<Texture>(), false);
    ReflectionProbe& now = MakeRealtimeProbe("Now");
    now.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), false);
    m_Quality->m_QualitySettings[0].realtimeReflectionProbes = false;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(GetReflectionProbeManager().GetRealtimeProbesEnabled(), 0);
    EXPECT_EQ(GetReflectionProbeManager().GetTimeSlicedRequests().size(), 3u);
    EXPECT_EQ(GetReflectionProbeManager().GetImmediateRequests().size(), 1u);
    EXPECT_TRUE(GetReflectionProbeManager().GetRenderRecords().empty());
}

// With refresh mode 0 the request stays in the queue while the hook returns false, and runs in the
// first frame after it turns true.
TEST_F(ReflectionProbeRealtimeTest, AwakeProbesWaitForTheGIOutputs)
{
    ReflectionProbe& probe = MakeRealtimeProbe("Probe");
    probe.refreshMode = 0;
    probe.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), false);
    // Static, so that the lambda can read it without a capture; a lambda with captures would not
    // convert to the plain function pointer of the hook.
    static bool ready = false;
    GetReflectionProbeRenderHooks().giOutputsReady = [] { return ready; };
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(GetReflectionProbeManager().GetImmediateRequests().size(), 1u);
    ready = true;
    EXPECT_EQ(Frame().front(), "render Probe 63 32");
    EXPECT_TRUE(GetReflectionProbeManager().GetImmediateRequests().empty());
}

// A forced request over a running refresh hands its record back: the pool
// keeps one pair however often it happens.
TEST_F(ReflectionProbeRealtimeTest, AHundredForcedRequestsLeaveThePoolSizeUnchanged)
{
    ReflectionProbe& probe = MakeRealtimeProbe("Probe");
    for (int32_t i = 0; i < 100; ++i)
    {
        // The last argument forces the request through although the previous round's refresh is
        // still between its render and its convolutions.
        probe.RequestRefresh(kReflectionProbeAllFacesAtOnce, PPtr<Texture>(), true);
        Frame();
        ASSERT_NE(probe.inFlightRecord, nullptr);
    }
    EXPECT_EQ(GetReflectionProbeManager().GetRenderRecords().size(), 1u);
    // The last request queued three steps and the frame ran one. If the steps of replaced requests
    // stayed behind, two more would pile up in each round.
    EXPECT_EQ(GetReflectionProbeManager().GetTimeSlicedRequests().size(), 2u) << "only the last request's steps remain";
    // These two frames run the two convolutions left, which completes the refresh and frees its
    // record.
    Frame();
    Frame();
    EXPECT_EQ(probe.renderState, 0);
    EXPECT_TRUE(GetReflectionProbeManager().GetRenderRecords()[0]->free);
}

// FakeRender makes the nested request, and it is refused although it is a forced one. The block
// ends with the render: afterwards the manager can schedule again.
TEST_F(ReflectionProbeRealtimeTest, ARefreshRequestedFromInsideAProbeRenderWarnsAndQueuesNothing)
{
    ReflectionProbe& probe = MakeRealtimeProbe("Probe");
    ReflectionProbe& other = MakeRealtimeProbe("Other");
    probe.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), false);
    s_RequestFromRender = &other;
    Frame();
    EXPECT_TRUE(log.CountContaining("Reflection Probe 'Other' cannot schedule a refresh at this point. Recursive rendering has been detected.") == 1u);
    EXPECT_TRUE(GetReflectionProbeManager().GetImmediateRequests().empty());
    EXPECT_TRUE(GetReflectionProbeManager().CanSchedule());
}

// Resolutions are brought into the range 16 to 2048 with a warning, so 8 becomes 16 and 4096
// becomes 2048. The two probes differ in size and in colour format, so neither can use the other's
// pair and the pool grows to two records.
TEST_F(ReflectionProbeRealtimeTest, PoolTargetsAreClampedAndKeyedAndGoOnAnActiveSceneChange)
{
    ReflectionProbe& small = MakeRealtimeProbe("Small");
    small.resolution = 8;
    small.hdr = false;
    small.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), false);
    EXPECT_EQ(Frame().front(), "render Small 63 16");
    EXPECT_TRUE(log.CountContaining("The minimum cubemap resolution is 16. The reflection probe 'Small' will use this resolution instead when baking the cubemap.") == 1u);
    ReflectionProbe& large = MakeRealtimeProbe("Large");
    large.resolution = 4096;
    large.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), false);
    EXPECT_EQ(Frame().front(), "render Large 63 2048");
    EXPECT_TRUE(log.CountContaining("The maximum cubemap resolution is 2048. The reflection probe 'Large' will use this resolution instead when baking the cubemap.") == 1u);

    const std::vector<ReflectionProbeRenderRecord*>& records = GetReflectionProbeManager().GetRenderRecords();
    ASSERT_EQ(records.size(), 2u);
    // The first record belongs to the small probe, which was refreshed first. With hdr off it gets
    // the default format, while the large probe gets the HDR one.
    const RenderTexture& target = *records[0]->renderTarget;
    EXPECT_EQ(target.GetDepthFormat(), 0);
    EXPECT_EQ(target.GetHideFlags(), 61);
    EXPECT_STREQ(target.GetName(), "Small");
    EXPECT_EQ(target.GetColorFormat(), static_cast<int32_t>(GetGfxDevice().GetDefaultRenderTextureFormat()));
    EXPECT_EQ(records[1]->renderTarget->GetColorFormat(), static_cast<int32_t>(GetGfxDevice().GetDefaultHDRRenderTextureFormat()));

    // The new scene: free pairs go, every probe is queued at once.
    const InstanceID freed = records[0]->renderTarget->GetInstanceID();
    GlobalCallbacks::Get().activeSceneChanged.Invoke(1, 2);
    EXPECT_TRUE(GetReflectionProbeManager().GetRenderRecords().empty());
    EXPECT_EQ(Object::IDToPointer(freed), nullptr);
    EXPECT_EQ(GetReflectionProbeManager().GetImmediateRequests().size(), 2u);
}

// The real drawing: the probe camera, its captures and the cube filters.
class ReflectionProbeCaptureTest : public ReflectionProbeRealtimeTest
{
protected:
    // The base set-up comes first because it writes the fake hooks; in the other order they would
    // be written over what the installation sets. The texture pool is made only if there is none,
    // and m_MadePool records that for TearDown.
    void SetUp() override
    {
        ReflectionProbeRealtimeTest::SetUp();
        InstallReflectionProbeRendering();
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_MadePool = true;
        }
    }
    void TearDown() override
    {
        // The pool's textures go while the device is still there.
        if (m_MadePool)
        {
            GetRenderTexturePool()->ReleaseAll();
            DestroyRenderTexturePool();
        }
        ReflectionProbeRealtimeTest::TearDown();
    }
    bool m_MadePool = false;
};

// The camera is made on the first call and the same one is returned after that. When its game
// object has been destroyed, the next call has to notice this and make a new camera instead of
// returning the old pointer.
TEST_F(ReflectionProbeCaptureTest, TheProbeCameraIsHiddenOfKindSixteenAndMadeAgainWhenDestroyed)
{
    Camera* camera = GetReflectionProbeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetCameraKind(), 16);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_STREQ(camera->GetGameObject().GetName(), "Reflection Probes Camera");
    EXPECT_EQ(camera->GetGameObject().GetHideFlags(), 61);
    EXPECT_EQ(GetReflectionProbeCamera(), camera);
    DestroyObjectChecked(camera->GetGameObjectPtr());
    Camera* again = GetReflectionProbeCamera();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCameraKind(), 16);
}

// Some values can be read from the camera after the capture, but the shadow distance and the
// render count hold only while it runs. A callback raised before the camera renders therefore
// notes those two, 7 and 1, and later checks find them back at 40 and 0.
TEST_F(ReflectionProbeCaptureTest, ACaptureTakesTheProbesSettingsAndPutsTheShadowDistanceBack)
{
    ReflectionProbe& probe = MakeRealtimeProbe("Probe", Vector3f(1, 2, 3));
    probe.shadowDistance = 7.0f;
    probe.backgroundColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.0f);
    probe.nearClip = 0.5f;
    probe.farClip = 50.0f;
    probe.clearFlags = 2;
    probe.cullingMask = 0x5;
    // Static because Heard is a member of a local class, which can't use the ordinary local
    // variables of the enclosing function.
    static float shadowDistanceSeen = 0.0f;
    static int32_t countSeen = 0;
    // The test owns this texture and destroys it at the end; it doesn't come from the manager's
    // pool of records.
    RenderTexture& cube = *ReflectionProbeManager::CreateProbeTexture(probe, 16, true);

    struct Listener
    {
        static void Heard(Camera*)
        {
            shadowDistanceSeen = GetQualitySettingsPtr()->GetShadowDistance();
            countSeen = ReflectionProbeRenderCount();
        }
    };
    ASSERT_TRUE(GlobalCallbacks::Get().beforeCameraRender.Register(&Listener::Heard));
    RenderReflectionProbe(&probe, cube, 63, false);
    // Unregistered at once, so that cameras rendered by later tests don't call into this listener.
    GlobalCallbacks::Get().beforeCameraRender.Unregister(&Listener::Heard);

    Camera& camera = *GetReflectionProbeCamera();
    EXPECT_EQ(camera.GetPosition(), Vector3f(1, 2, 3));
    // 0.25 x 255 = 63.75, which rounds to 64, so the camera's green is 64 / 255, about 0.251, and
    // not exactly 0.25.
    EXPECT_NEAR(camera.GetBackgroundColor().g, 64.0f / 255.0f, 1e-6f) << "quantised to 8 bits";
    EXPECT_FLOAT_EQ(camera.GetNearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera.GetFarClipPlane(), 50.0f);
    EXPECT_EQ(camera.GetClearFlags(), 2u);
    EXPECT_EQ(camera.GetCullingMask(), 0x5u);
    EXPECT_TRUE(camera.GetHDR());
    EXPECT_FLOAT_EQ(shadowDistanceSeen, 7.0f);
    EXPECT_EQ(countSeen, 1);
    EXPECT_EQ(ReflectionProbeRenderCount(), 0);
    EXPECT_FLOAT_EQ(GetQualitySettingsPtr()->GetShadowDistance(), 40.0f);
    Object::DestroyObjectImmediately(&cube);
}

// A card probe is one orthographic view into a 2D target: from its position
// moved along its forward axis by the near clip, looking back along that axis
// with its up axis reversed, sized by its world scale.
TEST_F(ReflectionProbeCaptureTest, ACardProbeLooksBackAtItselfOrthographicallySizedByItsScale)
{
    ReflectionProbe& card = MakeRealtimeProbe("Card", Vector3f(1, 2, 3));
    // Set before CreateProbeTexture is called, because the type decides between a 2D target and a
    // cube.
    card.type = kReflectionProbeTypeCard;
    card.nearClip = 0.5f;
    Transform& transform = *card.GetGameObject().QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(4.0f, 2.0f, 1.0f));
    RenderTexture& target = *ReflectionProbeManager::CreateProbeTexture(card, 16, false);
    EXPECT_EQ(target.GetDimension(), kTexDim2D);
    RenderReflectionProbe(&card, target, 63, false);

    Camera& camera = *GetReflectionProbeCamera();
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_FLOAT_EQ(camera.GetOrthographicSize(), 2.0f);
    // The width over the height of the card's scale: 4 / 2 = 2.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    const Vector3f position = camera.GetPosition();
    EXPECT_NEAR(position.z, 3.5f, 1e-5f) << "half a unit along the probe's forward axis";
    const Transform& cameraTransform = *camera.GetGameObject().QueryComponent<Transform>();
    const Vector3f forward = cameraTransform.TransformDirection(Vector3f(0, 0, 1));
    const Vector3f up = cameraTransform.TransformDirection(Vector3f(0, 1, 0));
    // Forward and up are both reversed, which is a half turn about the x axis, so the camera's
    // right axis still points along +x.
    EXPECT_NEAR(forward.z, -1.0f, 1e-5f);
    EXPECT_NEAR(up.y, -1.0f, 1e-5f);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr) << "the target is the capture's only";
    EXPECT_EQ(ReflectionProbeRenderCount(), 0);
    Object::DestroyObjectImmediately(&target);
}
}  // namespace reflection_probe_realtime_tests
