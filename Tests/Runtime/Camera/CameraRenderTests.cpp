/*
 * Puts cameras through single renders, cubemap and standalone renders, depth texture updates and
 * the registry's walk, and checks what reached the device log, the shader values, the messages and
 * the texture pool. The hooks are mostly plain functions, so they write what they see into
 * statics, which a fixture or the test itself empties before use. A camera has to be culled before
 * DoRender runs, which is why RenderCamera does both. CameraOffLoopRender and CameraDepthTextures
 * build on CameraRender, each replacing some of the render loop's stage functions on top of those
 * already set, and the former's destructor puts the first set back. CameraRegistryRender instead
 * replaces the whole render loop with a recorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GrabCamera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// What a component on the camera's game object does when the camera tells
// it "OnPreRender".
enum class PreRenderAction
{
    None,
    RenderAgain,  // renders its own camera again
    Invalidate,   // leaves the camera with a far plane before its near plane
    SwitchOff,    // disables its camera, which leaves the registry
};

// Counts the camera's render messages and acts on "OnPreRender".
class RenderListener : public Kestu::Component
{
    // The type record this gives the class is what the message callbacks are registered under and
    // what the tests pass to AddComponent.
    KESTU_TEST_OBJECT_CLASS(RenderListener, Kestu::Component)

public:
    explicit RenderListener(MemoryLabel label) : Component(label) {}
    struct Record
    {
        int preRender = 0;
        int postRender = 0;
        // Set by a test before it renders. The CameraRender constructor resets the whole record,
        // so an action chosen in one test does not carry over into the next.
        PreRenderAction action = PreRenderAction::None;
        // At each pre-render: the width of the camera's target and its view's z axis row.
        std::vector<int32_t> targetWidths;
        std::vector<Vector3f> viewAxes;
    };
    // One record shared by every listener, because the message callbacks have no way to reach the
    // running test. With two listening cameras in a test their counts would add up.
    static Record& Heard()
    {
        static Record record;
        return record;
    }
};

// Records first and acts afterwards, so the count and the target width describe the camera as the
// message found it, even when the action then disables or invalidates it.
void OnPreRenderHeard(Object* receiver, int, MessageData&)
{
    RenderListener::Record& record = RenderListener::Heard();
    ++record.preRender;
    // The camera is looked up on the listener's own game object and dereferenced at once, so a
    // listener may only be added to an object that has a Camera.
    Camera& camera = *static_cast<Kestu::Component*>(receiver)->GetGameObject().QueryComponent<Camera>();
    const RenderTexture* target = camera.GetTargetTexture();
    // A width of 0 means that the camera had no target texture.
    record.targetWidths.push_back(target != nullptr ? target->GetWidth() : 0);
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    // Row 2 of the world-to-camera matrix is the view's z axis in world space, and it points
    // backwards: a camera looking down +x gives (-1, 0, 0).
    record.viewAxes.push_back(Vector3f(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2)));
    if (record.action == PreRenderAction::RenderAgain)
    {
        CullResults inner;
        // Marked as culled by hand, because unculled results are turned away silently. With the
        // mark set, it is the render already under way that gets this call refused and the warning
        // logged.
        inner.isCulled = true;
        ShaderPassContext context;
        camera.Render(inner, context, 4);
    }
    else if (record.action == PreRenderAction::Invalidate)
    {
        // Only the far plane moves, so this invalidates the camera only while its near plane lies
        // beyond 0.1.
        camera.SetFar(0.1f);
    }
    else if (record.action == PreRenderAction::SwitchOff)
    {
        camera.SetEnabled(false);
    }
}

// Handed to the class registration below, which ties the callbacks to the listener's type.
// Pre-render needs the full handler, while post-render only has to be counted.
void RegisterRenderListener()
{
    GetMessageHandler().RegisterMessageCallback(&RenderListener::s_TypeRecord, kOnPreRender, &OnPreRenderHeard, nullptr);
    GetMessageHandler().RegisterMessageCallback(
        &RenderListener::s_TypeRecord, kOnPostRender, [](Object*, int, MessageData&) { ++RenderListener::Heard().postRender; }, nullptr);
}
} // namespace

KESTU_REGISTER_TEST_CLASS(RenderListener, kFirstTestClassID + 5210, false, &RegisterRenderListener);

namespace
{
// Counts the renders that reach the render function.
class CountingRenderFunction : public Camera::PerformRenderFunction
{
public:
    // Runs inside DoRender, between the pre-render and post-render messages. It samples the state
    // that is gone again once DoRender returns, so that the tests can check it later.
    void operator()(Camera* camera, int32_t, CullResults*) override
    {
        ++calls;
        renderingWhileCalled = camera->IsRendering();
        // Copied by value, since the current grab camera is null again after the render. Without a
        // grab camera, grabbed keeps what it held before.
        if (const GrabCamera* grab = GetCurrentGrabCamera())
            grabbed = *grab;
    }
    int calls = 0;
    bool renderingWhileCalled = false;
    GrabCamera grabbed;
};

struct ClearCall
{
    // The bits as the device logged them. In the cases below the colour is bit 1 and the rest of a
    // clear is 6, so a full clear is 1 + 6 = 7.
    uint32_t bits = 0;
    ColorRGBAf color;
};

// Base fixture for the render tests. It owns the managers it installs and offers one pass context
// and one counting render function, whose call count adds up over the renders of a test.
class CameraRender : public CameraTest
{
protected:
    // The record is static and outlives each fixture, so without this reset a test would start
    // with the counts and the action of the one before.
    CameraRender() { RenderListener::Heard() = {}; }
    ~CameraRender() override
    {
        for (auto [slot, manager] : m_Managers)
        {
            // The slot is emptied before its manager is destroyed, so that nothing looking up the
            // slot in between finds a dead object.
            SetGameManager(slot, nullptr);
            Object::DestroyObjectImmediately(manager);
        }
    }

    // The camera rendered once through the function, culled first.
    void RenderCamera(Camera& camera, int32_t flags = 4)
    {
        // The results live only for this one render. The assertion below ends this helper but not
        // the calling test, so after a failed cull the test goes on with no render made.
        CullResults results;
        camera.Cull(results);
        ASSERT_TRUE(results.isCulled);
        camera.DoRender(results, context, flags, function, nullptr);
    }
    // The returned settings stay owned by the fixture, which destroys them through m_Managers. A
    // test may change them but must not delete them.
    RenderSettings& UseRenderSettings()
    {
        auto* settings = NewTestObject<RenderSettings>();
        settings->Reset();
        Keep(kManagerSlotRenderSettings, settings);
        return *settings;
    }
    // Has to be called before the camera clears or renders, since the colour space is looked up
    // through the player settings slot.
    void UseColorSpace(int32_t colorSpace)
    {
        auto* settings = NewTestObject<PlayerSettings>();
        settings->m_ActiveColorSpace = colorSpace;
        Keep(kManagerSlotPlayerSettings, settings);
    }
    // Rebuilds the clears from the device's text log, in the order they were logged. The format
    // string has to match the log's wording: on a line that differs, the bits stay 0 and the
    // comparisons fail.
    std::vector<ClearCall> Clears() const
    {
        std::vector<ClearCall> clears;
        for (const std::string& line : device.LogOf({"Clear"}))
        {
            ClearCall call;
            std::sscanf(line.c_str(), "Clear(%u, (%f %f %f %f)", &call.bits, &call.color.r, &call.color.g, &call.color.b, &call.color.a);
            clears.push_back(call);
        }
        return clears;
    }

    ShaderPassContext context;
    CountingRenderFunction function;

private:
    // Installs the manager and notes its slot, so that the destructor can undo both. A manager put
    // into a slot by other means would not be cleaned up here.
    void Keep(int slot, GameManager* manager)
    {
        SetGameManager(slot, manager);
        m_Managers.emplace_back(slot, manager);
    }
    std::vector<std::pair<int, GameManager*>> m_Managers;
};

// Clearing to the sky leaves the colour out when a skybox material will cover it (6), unless the
// device wants full clears (7). Without a material it acts like a solid colour. Asking for colour
// only keeps just bit 1 of the result: 7 becomes 1, while 6 becomes 0 and no clear is issued at
// all.
TEST_F(CameraRender, TheClearFollowsTheClearFlagsAndTheSky)
{
    struct Case
    {
        const char* name;
        uint32_t clearFlags;
        bool skybox;
        bool fullClears;
        bool colorOnly;
        int expectedClears;
        uint32_t expectedBits;
        ColorRGBAf expectedColor;
    };
    const ColorRGBAf background(0.25f, 0.5f, 0.75f, 1.0f);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"sky flags without a skybox material", 1, false, false, false, 1, 7, background},
        {"sky flags with a skybox material", 1, true, false, false, 1, 6, black},
        {"sky flags on a device asking for full clears", 1, true, true, false, 1, 7, black},
        {"solid colour", 2, true, false, false, 1, 7, background},
        {"depth only", 3, false, false, false, 1, 6, background},
        {"nothing", 4, false, false, false, 0, 0, background},
        {"colour only on a depth-only camera", 3, false, false, true, 0, 0, background},
        {"colour only on a solid-colour camera", 2, false, false, true, 1, 1, background},
    };
    RenderSettings& settings = UseRenderSettings();
    Material* sky = NewTestObject<Material>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One settings object serves all cases, so the material is written for each of them, null
        // included. Otherwise a case would inherit the sky of the one before.
        settings.m_SkyboxMaterial = c.skybox ? sky : nullptr;
        // The device capabilities are global. The last case has fullClears off, so the flag ends
        // the loop as false.
        GetGraphicsCaps().needsFullClears = c.fullClears;
        Camera& camera = MakeCamera();
        camera.SetClearFlags(c.clearFlags);
        camera.SetBackgroundColor(background);
        // Emptied after the camera is set up, so that the log holds only what Clear itself sends.
        device.ClearLog();
        camera.Clear(c.colorOnly);
        const std::vector<ClearCall> clears = Clears();
        ASSERT_EQ(static_cast<int>(clears.size()), c.expectedClears);
        // A case without a clear has no first entry to look at, and the scissor check below does
        // not apply to it either.
        if (clears.empty())
            continue;
        EXPECT_EQ(clears[0].bits, c.expectedBits);
        // Red and alpha are enough to tell the two colours apart: 0.25 and 1 for the background, 0
        // and 0 for black.
        EXPECT_FLOAT_EQ(clears[0].color.r, c.expectedColor.r);
        EXPECT_FLOAT_EQ(clears[0].color.a, c.expectedColor.a);
        // Scissored to the camera's rectangle, and the scissor off after.
        EXPECT_EQ(device.LogOf({"SetScissorRect", "Clear", "DisableScissor"}).size(), 3u);
    }
    // Unhooked first, so that the settings never point at a destroyed material. The settings
    // themselves live on until the fixture goes.
    settings.m_SkyboxMaterial = nullptr;
    Object::DestroyObjectImmediately(sky);
}

TEST_F(CameraRender, InLinearSpaceTheBackgroundIsClearedInLinearValues)
{
    UseColorSpace(kLinearColorSpace);
    Camera& camera = MakeCamera();
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    device.ClearLog();
    camera.Clear(false);
    const std::vector<ClearCall> clears = Clears();
    ASSERT_EQ(clears.size(), 1u);
    // The sRGB curve turns 0.5 into ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.2140. The tolerance
    // covers the rounding of that figure to four places.
    for (float channel : {clears[0].color.r, clears[0].color.g, clears[0].color.b})
        EXPECT_NEAR(channel, 0.2140f, 5e-5f);
    EXPECT_FLOAT_EQ(clears[0].color.a, 0.5f) << "alpha stays as it is";
}

TEST_F(CameraRender, ARenderSendsItsMessagesAroundTheRenderFunction)
{
    Camera& camera = MakeCamera();
    AddComponent(camera.GetGameObject(), RenderListener::GetTypeRecordStatic());
    RenderCamera(camera);
    EXPECT_EQ(function.calls, 1);
    // Sampled during the call, whereas IsRendering on the next line is asked after DoRender and
    // must be false again.
    EXPECT_TRUE(function.renderingWhileCalled);
    EXPECT_FALSE(camera.IsRendering());
    EXPECT_EQ(RenderListener::Heard().preRender, 1);
    EXPECT_EQ(RenderListener::Heard().postRender, 1);
    EXPECT_EQ(camera.GetHideFlags() & kCameraRenderingHideFlag, 0) << "the pre-render bit is taken off again";

    // Flag 64: no messages, the render still runs.
    RenderCamera(camera, 4 | kCameraRenderFlagNoMessages);
    EXPECT_EQ(function.calls, 2);
    EXPECT_EQ(RenderListener::Heard().preRender, 1);
    EXPECT_EQ(RenderListener::Heard().postRender, 1);
}

// Who the before-camera-render list heard, and what the camera had heard
// of its own render by then.
struct BeforeRenderHeard
{
    // The three lists grow together: entry i of each belongs to the same call.
    std::vector<Camera*> cameras;
    std::vector<int> preRendersBefore;
    std::vector<bool> rendering;
};
// At namespace scope because the list takes a bare function pointer. The test resets it first, as
// it would otherwise keep the cameras of an earlier run.
BeforeRenderHeard s_BeforeRender;

void HearBeforeCameraRender(Camera* camera)
{
    s_BeforeRender.cameras.push_back(camera);
    s_BeforeRender.preRendersBefore.push_back(RenderListener::Heard().preRender);
    s_BeforeRender.rendering.push_back(camera->IsRendering());
}

TEST_F(CameraRender, TheBeforeCameraRenderListHearsTheRenderingCameraBeforeItsPreRender)
{
    s_BeforeRender = {};
    ASSERT_TRUE(GlobalCallbacks::Get().beforeCameraRender.Register(&HearBeforeCameraRender));
    Camera& camera = MakeCamera();
    AddComponent(camera.GetGameObject(), RenderListener::GetTypeRecordStatic());
    RenderCamera(camera);
    RenderCamera(camera, 4 | kCameraRenderFlagNoMessages);
    // The callback list is global and outlives the test. Left registered, the function would go on
    // collecting pointers to the cameras of later tests.
    GlobalCallbacks::Get().beforeCameraRender.Unregister(&HearBeforeCameraRender);
    EXPECT_EQ(s_BeforeRender.cameras, (std::vector<Camera*>{&camera, &camera})) << "with or without messages";
    // The first render is heard before its own pre-render, hence 0. The second finds the 1 left by
    // the first and, having no messages, adds nothing.
    EXPECT_EQ(s_BeforeRender.preRendersBefore, (std::vector<int>{0, 1}));
    EXPECT_EQ(s_BeforeRender.rendering, (std::vector<bool>{true, true}));
    EXPECT_EQ(function.calls, 2);
}

// Grab passes copy the rendering camera's pixel rectangle of the screen.
TEST_F(CameraRender, GrabPassesSeeTheRenderingCamerasPixelRectOnlyDuringItsRender)
{
    Camera& camera = MakeCamera();
    // On the 64 by 32 target this gives x = 0.25 * 64 = 16 and width = 0.5 * 64 = 32. The offset
    // keeps the rectangle distinct from the whole target, which starts at 0.
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f));
    camera.SetTargetTexture(&MakeTexture(64, 32, 1, 2));
    ASSERT_EQ(GetCurrentGrabCamera(), nullptr);
    RenderCamera(camera);
    EXPECT_EQ(function.calls, 1);
    const Rectf rect = camera.GetPixelRect();
    ASSERT_EQ(rect.width, 32.0f);
    EXPECT_EQ(function.grabbed.targetColorFormat, 2);
    EXPECT_EQ(function.grabbed.pixelX, static_cast<int32_t>(std::lround(rect.x)));
    EXPECT_EQ(function.grabbed.pixelY, static_cast<int32_t>(std::lround(rect.y)));
    EXPECT_EQ(function.grabbed.pixelWidth, static_cast<int32_t>(std::lround(rect.width)));
    EXPECT_EQ(function.grabbed.pixelHeight, static_cast<int32_t>(std::lround(rect.height)));
    EXPECT_GT(function.grabbed.pixelX, 0);
    EXPECT_EQ(GetCurrentGrabCamera(), nullptr);
}

// Asks the pool for a half-width, full-height temporary while the camera renders.
class TemporaryAskingRenderFunction : public Camera::PerformRenderFunction
{
public:
    void operator()(Camera* camera, int32_t, CullResults*) override
    {
        renderingWhileCalled = camera->IsRendering();
        // The texture is only handed out here. The test that made the request has to release it to
        // the pool after looking at it.
        texture = AskHalfWidth();
    }
    // Sizes below 1 are relative to the current camera: 0 takes the full size and -2 a half. For a
    // 640 by 480 camera this asks for 320 by 480.
    static RenderTexture* AskHalfWidth() { return GetRenderTexturePool()->GetTempBuffer(-2, 0, 0, 0, 0, 0, 1, 0); }
    bool renderingWhileCalled = false;
    RenderTexture* texture = nullptr;
};

// Sizes below 1 come from the registry's current camera, which stays
// current after its render, so a script's request between renders works.
TEST_F(CameraRender, ACameraRelativeTemporaryTakesTheCurrentCamerasSizeInAndOutsideItsRender)
{
    Camera& camera = MakeCamera();
    camera.SetTargetTexture(&MakeTexture(640, 480));
    // Starts with no current camera, so there is nothing to measure against and the pool returns
    // null rather than a texture of some default size.
    GetRenderManager().SetCurrentCamera(nullptr);
    EXPECT_EQ(TemporaryAskingRenderFunction::AskHalfWidth(), nullptr) << "without a current camera";

    GetRenderManager().SetCurrentCamera(&camera);
    ASSERT_FALSE(camera.IsRendering());
    RenderTexture* outside = TemporaryAskingRenderFunction::AskHalfWidth();
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->GetWidth(), 320);
    EXPECT_EQ(outside->GetHeight(), 480);
    GetRenderTexturePool()->ReleaseTempBuffer(outside);
    // The extreme divisor: INT32_MIN has no positive counterpart in 32 bits. Divided by 2^31, a
    // width of 640 comes to 0, which is raised to 1. The -1 divides by one and keeps the height of
    // 480.
    RenderTexture* narrowest = GetRenderTexturePool()->GetTempBuffer(INT32_MIN, -1, 0, 0, 0, 0, 1, 0);
    ASSERT_NE(narrowest, nullptr);
    EXPECT_EQ(narrowest->GetWidth(), 1) << "a width of 0, as small as a texture gets";
    EXPECT_EQ(narrowest->GetHeight(), 480);
    GetRenderTexturePool()->ReleaseTempBuffer(narrowest);

    TemporaryAskingRenderFunction asking;
    CullResults results;
    camera.Cull(results);
    // Calls DoRender directly because RenderCamera would pass the fixture's counting function
    // instead of the one that asks for a texture.
    camera.DoRender(results, context, 4, asking, nullptr);
    EXPECT_TRUE(asking.renderingWhileCalled);
    ASSERT_NE(asking.texture, nullptr);
    EXPECT_EQ(asking.texture->GetWidth(), 320);
    EXPECT_EQ(asking.texture->GetHeight(), 480);
    GetRenderTexturePool()->ReleaseTempBuffer(asking.texture);
    GetRenderManager().SetCurrentCamera(nullptr);
}

// The nested call comes from inside the outer render's pre-render message. It is refused before it
// sends messages of its own; otherwise the listener would render again on each message and the
// counts would pass 1.
TEST_F(CameraRender, RenderingTheCameraFromItsOwnPreRenderWarnsOnceAndTheOuterRenderCompletes)
{
    Camera& camera = MakeCamera();
    AddComponent(camera.GetGameObject(), RenderListener::GetTypeRecordStatic());
    RenderListener::Heard().action = PreRenderAction::RenderAgain;
    RenderCamera(camera);
    EXPECT_EQ(log.CountContaining("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you "
                                  "wish to do this."),
              1u);
    EXPECT_EQ(RenderListener::Heard().preRender, 1);
    EXPECT_EQ(function.calls, 1);
    EXPECT_EQ(RenderListener::Heard().postRender, 1);
    EXPECT_FALSE(camera.IsRendering());
}

// The camera is valid when DoRender starts and stops being so during the message, so it has to be
// checked again afterwards. The early exit skips the render function and post-render but must
// still clear the rendering state.
TEST_F(CameraRender, ACameraMadeInvalidByItsPreRenderIsSkippedWithAWarning)
{
    Camera& camera = MakeCamera();
    AddComponent(camera.GetGameObject(), RenderListener::GetTypeRecordStatic());
    RenderListener::Heard().action = PreRenderAction::Invalidate;
    RenderCamera(camera);
    EXPECT_EQ(log.CountContaining("After executing OnPreRender callback Camera is no longer valid to render."), 1u);
    EXPECT_EQ(function.calls, 0);
    EXPECT_EQ(RenderListener::Heard().postRender, 0);
    EXPECT_FALSE(camera.IsRendering());
}

// Both refusals happen before the pre-render message, and unlike a camera invalidated by that
// message they log nothing.
TEST_F(CameraRender, UnculledResultsOrAnInvalidCameraRenderNothingSilently)
{
    Camera& camera = MakeCamera();
    CullResults unculled;
    camera.DoRender(unculled, context, 4, function, nullptr);
    CullResults culled;
    // Culled while the camera is still valid, so that the second refusal can only come from the
    // far plane and not from missing results.
    camera.Cull(culled);
    camera.SetFar(0.1f);
    camera.DoRender(culled, context, 4, function, nullptr);
    EXPECT_EQ(function.calls, 0);
    // Both warnings checked in the two tests above contain this word, so a count of 0 rules them
    // out.
    EXPECT_EQ(log.CountContaining("Camera"), 0u);
}

TEST_F(CameraRender, TheSetUpWritesTheViewportMatricesAndTheCamerasShaderValues)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetNear(0.5f);
    camera.SetFar(100.0f);
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    device.ClearLog();
    RenderCamera(camera);

    const BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    const Vector4f& position = builtins.Vector(kShaderVecWorldSpaceCameraPos);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_FLOAT_EQ(position.z, 3.0f);
    const Vector4f& projection = builtins.Vector(kShaderVecProjectionParams);
    EXPECT_FLOAT_EQ(projection.y, 0.5f);
    EXPECT_FLOAT_EQ(projection.z, 100.0f);
    // The last component is one over the far plane: 1 / 100 = 0.01.
    EXPECT_FLOAT_EQ(projection.w, 0.01f);
    const Rectf pixels = camera.GetPixelRect();
    const Vector4f& screen = builtins.Vector(kShaderVecScreenParams);
    EXPECT_FLOAT_EQ(screen.x, pixels.width);
    EXPECT_FLOAT_EQ(screen.w, 1.0f + 1.0f / pixels.height);
    // r = far / near = 200.
    const Vector4f& zBuffer = builtins.Vector(kShaderVecZBufferParams);
    // x is 1 - r and y is r, while z and w are those two divided by the far plane: -199 / 100 =
    // -1.99 and 200 / 100 = 2.
    EXPECT_FLOAT_EQ(zBuffer.x, -199.0f);
    EXPECT_FLOAT_EQ(zBuffer.y, 200.0f);
    EXPECT_FLOAT_EQ(zBuffer.z, -1.99f);
    EXPECT_FLOAT_EQ(zBuffer.w, 2.0f);
    EXPECT_FLOAT_EQ(builtins.Vector(kShaderVecOrthoParams).w, 0.0f) << "a perspective camera";
    // The camera-to-world matrix is the inverse of the z-flipped view: its
    // translation is the camera's position.
    const Vector3f cameraToWorld = builtins.Matrix(kShaderMatCameraToWorld).GetPosition();
    EXPECT_NEAR(cameraToWorld.x, 1.0f, 1e-5f);
    EXPECT_NEAR(cameraToWorld.z, 3.0f, 1e-5f);

    // Flag 4 sets the viewport to the camera's pixel rectangle on the back buffer.
    const std::vector<std::string> viewports = device.LogOf({"SetViewport"});
    ASSERT_FALSE(viewports.empty());
    const RectInt rounded = RoundRectToPixelRect(pixels);
    // Only the last viewport counts, since others may be set earlier in the render. The comparison
    // is on text, so it depends on the device's exact log format.
    EXPECT_EQ(viewports.back(), "SetViewport((" + std::to_string(rounded.x) + " " + std::to_string(rounded.y) + " " + std::to_string(rounded.width) +
                                    " " + std::to_string(rounded.height) + "))");
}

TEST_F(CameraRender, AFloatTargetTurnsTheHDRKeywordOnAndAnEightBitOneOff)
{
    constexpr int32_t kHDRKeyword = 22;
    struct Case
    {
        int32_t colorFormat;
        bool hdr;
    };
    for (const Case& c : {Case{2, true}, Case{0, false}})
    {
        Camera& camera = MakeCamera();
        camera.SetTargetTexture(&MakeTexture(32, 32, 1, c.colorFormat));
        // Preset to the opposite of the expected value. A render that left the keyword alone would
        // therefore fail in both cases.
        context.keywords.Set(kHDRKeyword, !c.hdr);
        RenderCamera(camera);
        EXPECT_EQ(context.keywords.IsEnabled(kHDRKeyword), c.hdr) << "format " << c.colorFormat;
    }
}
} // namespace

namespace
{
// Renders outside the camera loop: a pass context of the process's own, and
// the plain copies of cube faces recorded (face, destination width).
class CameraOffLoopRender : public CameraRender
{
protected:
    CameraOffLoopRender()
    {
        // The global context is shared by the whole process, so the fixture creates one only when
        // there is none and destroys only what it created.
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        s_Copies.clear();
        // The functions found here are kept for the destructor. The working copy differs from them
        // only in blitCopy, so the other stages run as before.
        m_Stages = GetCameraRenderStageFunctions();
        CameraRenderStageFunctions stages = m_Stages;
        // Records the copy without making it. Having no captures, it can reach only static data,
        // which is why s_Copies is static. A missing destination is noted as width 0.
        stages.blitCopy = [](Texture*, RenderTexture* destination, int32_t face) {
            s_Copies.emplace_back(face, destination != nullptr ? destination->GetWidth() : 0);
        };
        SetCameraRenderStageFunctions(stages);
    }
    ~CameraOffLoopRender() override
    {
        SetCameraRenderStageFunctions(m_Stages);
        if (m_OwnsContext)
            DestroyGlobalPassContext();
    }
    // Gives the camera a field of view, aspect and path that a square 90-degree cube face would
    // not use, so that a value not put back afterwards shows up.
    Camera& ListenedCamera()
    {
        Camera& camera = MakeCamera();
        AddComponent(camera.GetGameObject(), RenderListener::GetTypeRecordStatic());
        camera.SetFieldOfView(50.0f);
        camera.SetAspect(1.5f);
        camera.SetRenderingPath(0);
        return camera;
    }

    static inline std::vector<std::pair<int32_t, int32_t>> s_Copies;

private:
    CameraRenderStageFunctions m_Stages;
    bool m_OwnsContext = false;
};

// The mask has one bit per face: 5 is binary 101, which selects faces 0 and 2 and skips face 1.
TEST_F(CameraOffLoopRender, FaceMaskFiveRendersAndCopiesFacesZeroAndTwoAndPutsTheCameraBack)
{
    Camera& camera = ListenedCamera();
    RenderTexture& target = MakeTexture(8, 8);
    camera.SetTargetTexture(&target);
    RenderTexture& cube = MakeTexture(16, 16);
    // Makes the render texture a cubemap. A texture left flat is refused, as a later test shows.
    cube.SetDimension(4);
    ASSERT_TRUE(camera.RenderToCubemap(&cube, 5, nullptr, nullptr, 1));

    const RenderListener::Record& heard = RenderListener::Heard();
    // Fatal on purpose, because the lines below index the first two recorded axes.
    ASSERT_EQ(heard.preRender, 2);
    // The +X face looks down +x (its camera axis -x), the +Y face down +y.
    EXPECT_FLOAT_EQ(heard.viewAxes[0].x, -1.0f);
    EXPECT_FLOAT_EQ(heard.viewAxes[1].y, -1.0f);
    // Each selected face is copied once, straight into the 16 wide cube, although the camera's own
    // target is only 8 wide.
    EXPECT_EQ(s_Copies, (std::vector<std::pair<int32_t, int32_t>>{{0, 16}, {2, 16}}));
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 50.0f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5f);
    EXPECT_EQ(camera.GetRenderingPath(), 0);
    EXPECT_EQ(camera.GetTargetTexture(), &target);
}

TEST_F(CameraOffLoopRender, FactorTwoRendersFacesAtTwiceTheSize)
{
    Camera& camera = ListenedCamera();
    Cubemap* cubemap = NewTestObject<Cubemap>();
    ASSERT_TRUE(cubemap->InitTexture(8, 8, kTexFormatRGBA32, 0, 6, 1));
    ASSERT_TRUE(camera.RenderToCubemap(cubemap, 1, nullptr, nullptr, 2));
    // The face is rendered at 8 * 2 = 16, and the mask of 1 selects a single face.
    EXPECT_EQ(RenderListener::Heard().targetWidths, (std::vector<int32_t>{16}));
    // The -1 means that the destination is a plain texture, not a face of a cube. The 16 wide
    // render is reduced to the cubemap's 8 there.
    EXPECT_EQ(s_Copies, (std::vector<std::pair<int32_t, int32_t>>{{-1, 8}})) << "copied down before the read";
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
    Object::DestroyObjectImmediately(cubemap);
}

// A supersampled face is read back through a second, face-sized temporary.
// A cubemap without pixels asks for camera-sized ones; once its camera has
// switched itself off there is no current camera to size the second one by,
// so it is refused: the error is logged, nothing is copied into it and the
// render fails.
TEST_F(CameraOffLoopRender, ARefusedReadBackTemporaryFailsTheRenderWithItsError)
{
    Camera& camera = ListenedCamera();
    camera.SetTargetTexture(&MakeTexture(8, 8));
    // The first, face-sized request needs a current camera to measure by. The listener takes it
    // away during pre-render, so that only the second request fails.
    GetRenderManager().SetCurrentCamera(&camera);
    RenderListener::Heard().action = PreRenderAction::SwitchOff;
    Cubemap* empty = NewTestObject<Cubemap>();
    ASSERT_TRUE(empty->InitTexture(0, 0, kTexFormatRGBA32, 0, 6, 1));
    // Compared with the count before the render and not with 0, so that textures already in use do
    // not disturb the check.
    const size_t inUse = GetRenderTexturePool()->GetInUseCount();
    log.Clear();
    EXPECT_FALSE(camera.RenderToCubemap(empty, 1, nullptr, nullptr, 2));
    EXPECT_EQ(RenderListener::Heard().preRender, 1) << "the face itself rendered";
    EXPECT_EQ(log.CountContaining("Error while rendering to cubemap - failed to get temporary render texture"), 1u);
    EXPECT_TRUE(s_Copies.empty()) << "no copy into a missing temporary";
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), inUse) << "the face temporary went back";
    Object::DestroyObjectImmediately(empty);
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST_F(CameraOffLoopRender, UnusableCubemapTargetsAreRefusedWithTheirErrors)
{
    Camera& camera = ListenedCamera();
    Cubemap* unreadable = NewTestObject<Cubemap>();
    ASSERT_TRUE(unreadable->InitTexture(8, 8, kTexFormatRGBA32, 0, 6, 1));
    unreadable->SetIsReadable(false);
    RenderTexture& flat = MakeTexture(8, 8);
    struct Case
    {
        Texture* texture;
        const char* error;
    };
    for (const Case& c : {Case{unreadable, "Unable to render to cubemap, make sure it's marked as'Readable'"},
                          Case{&flat, "Render texture must be a cubemap"}, Case{nullptr, "A valid Cubemap texture or render texture must be provided"}})
    {
        // 63 sets the bits of all six faces, so the pre-render count of 0 checked after the loop
        // shows that the target is refused before the first face is started.
        EXPECT_FALSE(camera.RenderToCubemap(c.texture, 63, nullptr, nullptr, 1));
        EXPECT_EQ(log.CountContaining(c.error), 1u);
    }
    EXPECT_EQ(RenderListener::Heard().preRender, 0);
    Object::DestroyObjectImmediately(unreadable);
}

int s_StandaloneHeard = 0;

TEST_F(CameraOffLoopRender, AStandaloneRenderOfACameraOfKindFourRunsNoCanvasHooks)
{
    s_StandaloneHeard = 0;
    const auto hear = [](Camera*) { ++s_StandaloneHeard; };
    // The plus sign turns the lambda into a plain function pointer. Unregister at the end does the
    // same conversion, so it names the same function.
    ASSERT_TRUE(GlobalCallbacks::Get().beforeStandaloneRender.Register(+hear));
    Camera& camera = ListenedCamera();
    camera.SetCameraKind(kCameraKindWithoutCanvases);
    camera.StandaloneRenderDefault(0, nullptr, "");
    EXPECT_EQ(s_StandaloneHeard, 0);
    EXPECT_EQ(RenderListener::Heard().preRender, 1) << "the camera still renders";
    // The same camera with an ordinary kind is the counter-check: the hook now runs once, so the
    // earlier 0 was due to the kind and not to a failed registration.
    camera.SetCameraKind(kCameraKindGame);
    camera.StandaloneRenderDefault(0, nullptr, "");
    EXPECT_EQ(s_StandaloneHeard, 1);
    GlobalCallbacks::Get().beforeStandaloneRender.Unregister(+hear);
}

TEST_F(CameraOffLoopRender, AStandaloneRenderLeavesTheDeviceAndTheRegistryAsItFoundThem)
{
    Camera& camera = ListenedCamera();
    camera.SetTargetTexture(&MakeTexture(32, 32));
    // A second camera is made current, because restoring would prove nothing if the rendered
    // camera were the current one already.
    Camera& current = MakeCamera("Current");
    GetRenderManager().SetCurrentCamera(&current);
    RenderTexture& active = MakeTexture(16, 16);
    RenderTexture::SetActive(&active, 0, -1, 0, 0);
    // The viewport, scissor, sRGB write and view matrix get values that the 32 by 32 render would
    // not choose by itself, so each survives only if it is saved and restored.
    device.SetViewport(RectInt{1, 2, 3, 4});
    device.SetScissorRect(RectInt{5, 6, 7, 8});
    device.SetSRGBWrite(true);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device.SetViewMatrix(view);

    camera.StandaloneRenderDefault(0, nullptr, "");
    EXPECT_EQ(RenderListener::Heard().preRender, 1);
    EXPECT_EQ(RenderListener::Heard().targetWidths, (std::vector<int32_t>{32}));
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &current);
    EXPECT_EQ(RenderTexture::GetActive(0), &active);
    const RectInt viewport = device.GetViewport();
    EXPECT_EQ(viewport.x, 1);
    EXPECT_EQ(viewport.height, 4);
    EXPECT_TRUE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetScissorRect().width, 7);
    EXPECT_TRUE(device.GetSRGBWrite());
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view));
    // The active target and the current camera are global. Both are released so that they do not
    // refer to this test's objects later.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    GetRenderManager().SetCurrentCamera(nullptr);
}
} // namespace

namespace
{
// Which passes a camera's depth textures ran ("depth", "depth-normals"),
// through the render loop's stage functions.
class CameraDepthTextures : public CameraOffLoopRender
{
protected:
    CameraDepthTextures()
    {
        s_Passes.clear();
        // Starts from the functions set by the base fixture, so blitCopy still records. The base
        // destructor restores the first set, which undoes these replacements too.
        CameraRenderStageFunctions stages = GetCameraRenderStageFunctions();
        stages.depthPass = [](RenderNodeQueue&, Shader*, int32_t, ShaderPassContext&) { s_Passes.push_back("depth"); };
        stages.replacementPass = [](RenderNodeQueue&, Shader&, const char* tag, ShaderPassContext&) {
            s_Passes.push_back(std::string("depth-normals ") + tag);
        };
        SetCameraRenderStageFunctions(stages);
        GetGraphicsCaps().hasNativeDepthTexture = true;
        GetGraphicsCaps().hasNativeShadowMap = true;
        GraphicsSettings& settings = MakeGraphicsSettings();
        settings.GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Shader = NewTestObject<Shader>();
        settings.GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Shader = NewTestObject<Shader>();
        m_Settings = &settings;
        SetQualityAntiAliasing(1);
        // The slot must already hold the quality settings at this point. Shadows are then switched
        // on for level 0.
        auto* quality = static_cast<QualitySettings*>(GetGameManager(kManagerSlotQualitySettings));
        quality->m_QualitySettings[0].shadows = 1;
        quality->m_QualitySettings[0].shadowDistance = 50.0f;
    }
    // Runs before the base fixtures are torn down, while m_Settings can still be used to find the
    // two shaders made in the constructor.
    ~CameraDepthTextures() override
    {
        for (int32_t type : {kBuiltinShaderDepthNormals, kBuiltinShaderScreenSpaceShadows})
        {
            if (Shader* shader = m_Settings->GetBuiltinShaderSettings(type).m_Shader.Get())
                Object::DestroyObjectImmediately(shader);
        }
    }

    static inline std::vector<std::string> s_Passes;
    GraphicsSettings* m_Settings = nullptr;
};

// The per-frame reset reaches the camera's command buffers and those of
// every light the render saw.
TEST_F(CameraDepthTextures, CleaningUpAfterARenderResetsTheCameraAndLightCommandBuffers)
{
    Camera& camera = MakeCamera();
    RenderingCommandBuffer* cameraBuffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
    RenderingCommandBuffer* lightBuffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
    SharedLightData* light = KESTU_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
    camera.GetCommandBuffers().Add(20, cameraBuffer, -1);
    light->commandBuffers.Add(0, lightBuffer, -1);
    // Puts both buffers into the state they have in mid-render, with temporary targets in use.
    // Without this the null checks below would pass even if the clean-up did nothing.
    cameraBuffer->activeTempTargets = &cameraBuffer->ownTempTargets;
    lightBuffer->activeTempTargets = &lightBuffer->ownTempTargets;
    {
        CullResults results;
        results.activeLights.lights.push_back(ActiveLight{.light = light});
        // Called inside the block, since the lights are reached through the results. When the
        // block ends the results go, and with them the light and its hold on the buffer.
        camera.CleanupAfterRendering(&results);
    }
    EXPECT_EQ(cameraBuffer->activeTempTargets, nullptr);
    EXPECT_EQ(lightBuffer->activeTempTargets, nullptr);
    // The 1 is the test's own reference from creation, given up by Release below. A light record
    // still alive would make it 2.
    EXPECT_EQ(lightBuffer->GetRefCount(), 1) << "the light record went with the results";
    // Drops the camera's hold on its buffer before the test lets go of its own reference.
    camera.GetCommandBuffers().ClearAll();
    cameraBuffer->Release();
    lightBuffer->Release();
}

// The mode is a bit mask: 1 asks for depth, 2 for depth-normals, 3 for both. Screen-space shadows
// force a depth pass even with mode 0, but only when the cascades are on and the culled lights
// want them. In deferred rendering, a request for depth-normals leads to the depth pass alone.
TEST_F(CameraDepthTextures, TheRenderingPathAndScreenSpaceShadowsDecideTheTextures)
{
    struct Case
    {
        const char* name;
        int32_t path;
        int32_t mode;
        bool cascades;
        bool screenSpaceShadows;
        std::vector<std::string> passes;
    };
    const Case cases[] = {
        {"forward, depth asked", 1, 1, false, false, {"depth"}},
        {"forward, both asked", 1, 3, false, false, {"depth", "depth-normals RenderType"}},
        {"forward, nothing asked", 1, 0, false, false, {}},
        {"forward, screen-space cascades", 1, 0, true, true, {"depth"}},
        {"forward, cascades without screen-space shadows", 1, 0, true, false, {}},
        {"deferred, depth-normals asked", 3, 2, false, false, {"depth"}},
    };
    RenderNodeQueue queue(kMemTempJobAlloc);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Passes.clear();
        // Written to every tier, so the outcome does not depend on which graphics tier is active.
        for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
            m_Settings->GetTierSettings(tier).useCascadedShadowMaps = c.cascades;
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(c.path);
        camera.SetDepthTextureMode(c.mode);
        GetRenderManager().SetCurrentCamera(&camera);
        // UpdateDepthTextures is called without DoRender around it, so the test sets and clears
        // the rendering state itself.
        camera.SetIsRendering(true);
        CullResults results;
        results.activeLights.screenSpaceShadows = c.screenSpaceShadows;
        camera.UpdateDepthTextures(results, queue, context);
        camera.SetIsRendering(false);
        EXPECT_EQ(s_Passes, c.passes);
        if (!c.passes.empty())
        {
            ASSERT_NE(camera.GetDepthTexture(), nullptr);
            EXPECT_STREQ(camera.GetDepthTexture()->GetName(), "Camera DepthTexture");
        }
        camera.CleanupAfterRendering(&results);
    }
    GetRenderManager().SetCurrentCamera(nullptr);
    // One queue serves all the cases and is cleaned up by hand at the end. The recording passes
    // never look into it.
    queue.Cleanup();
}
} // namespace

namespace
{
// Where the registry's walk has each camera's render loop draw.
struct WalkedRender
{
    bool stateCurrent = false;
    bool stateDeferred = false;
    // Null when the camera draws straight into the back buffer.
    RenderTexture* target = nullptr;
};
std::vector<WalkedRender> s_WalkedRenders;

// Takes the place of the render loop and draws nothing. The rendering state and the current target
// exist only during the walk, so they have to be read here and not after it.
void RecordWalkedRender(CameraRenderLoop& loop, int32_t, CullResults&, ShadowMapCache&, bool)
{
    WalkedRender render;
    const CameraRenderingState* state = GetCurrentCameraRenderingState();
    render.stateCurrent = state != nullptr;
    render.stateDeferred = state != nullptr && state->deferred;
    render.target = loop.camera != nullptr ? loop.camera->GetCurrentTargetTexture() : nullptr;
    s_WalkedRenders.push_back(render);
}

class CameraRegistryRender : public CameraTest
{
protected:
    void SetUp() override
    {
        s_WalkedRenders.clear();
        SetDoRenderLoopFunction(&RecordWalkedRender);
    }
    void TearDown() override { SetDoRenderLoopFunction(nullptr); }
};

// An image effect that does nothing. Only its presence matters, as it makes a forward camera draw
// into an intermediate texture.
void IgnoreImage(Object*, Object*, Object*) {}

// Every camera of the walk renders with its stack's state current. A
// deferred camera onto the (possibly multisampled) display draws into the
// state's single-sampled intermediate texture; a forward camera with an
// image effect or forced into a texture draws into an intermediate with the
// quality's samples; a plain forward camera straight into the back buffer.
// The intermediate goes back to the pool after the stack.
TEST_F(CameraRegistryRender, EachCameraDrawsWhereItsStackStateSays)
{
    // The display quality asks for 4 samples. An intermediate with 1 sample is therefore the
    // result of the deferred path or of MSAA being off for the camera, not of the quality setting.
    SetQualityAntiAliasing(4);
    struct PathCase
    {
        const char* name;
        int32_t path;
        bool imageEffect;
        bool forceIntoTexture;
        bool allowMSAA;
        int32_t intermediateSamples;  // 0: the back buffer
    };
    const PathCase cases[] = {
        {"deferred shading", kRenderPathDeferredShading, false, false, true, 1},
        {"legacy deferred", kRenderPathLegacyDeferred, false, false, true, 1},
        {"forward", kRenderPathForward, false, false, true, 0},
        {"forward with an image effect", kRenderPathForward, true, false, true, 4},
        {"forward with an image effect, no MSAA", kRenderPathForward, true, false, false, 1},
        {"forward forced into a texture", kRenderPathForward, false, true, true, 4},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera(c.name);
        camera.SetRenderingPath(c.path);
        camera.SetForceIntoRT(c.forceIntoTexture);
        camera.SetAllowMSAA(c.allowMSAA);
        // The same value is used to add and to remove the effect, so it is kept for the whole
        // case.
        const ImageFilter filter{&camera, &IgnoreImage, false, false};
        if (c.imageEffect)
            camera.AddImageEffect(filter);
        s_WalkedRenders.clear();
        RenderManagerRenderCameras(0);
        // One walk records one entry per camera, so exactly one camera may exist at this point.
        // This depends on the previous case having destroyed its own.
        ASSERT_EQ(s_WalkedRenders.size(), 1u);
        const WalkedRender& render = s_WalkedRenders[0];
        EXPECT_TRUE(render.stateCurrent);
        EXPECT_EQ(render.stateDeferred, c.path != kRenderPathForward);
        ASSERT_EQ(render.target != nullptr, c.intermediateSamples != 0);
        if (render.target != nullptr)
        {
            // The texture is already back in the pool here, so this relies on the pool keeping a
            // released texture alive instead of destroying it at once.
            EXPECT_EQ(render.target->GetAntiAliasing(), c.intermediateSamples);
        }
        EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 0u) << "the intermediate goes back after the stack";
        EXPECT_EQ(GetCurrentCameraRenderingState(), nullptr) << "no state stays current after the walk";
        EXPECT_EQ(camera.GetCurrentTargetTexture(), nullptr);
        if (c.imageEffect)
            camera.RemoveImageEffect(filter);
        // Destroyed within the loop, or the next walk would render this camera as well and record
        // two entries.
        DestroyNow(camera.GetGameObject());
    }
}
} // namespace
