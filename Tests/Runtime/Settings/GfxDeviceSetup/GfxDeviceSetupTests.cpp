/*
 * Drives the start-up and shutdown of the graphics device with recording factories in place of
 * real back ends. Options and processor count become creation flags, the flags choose between a
 * threaded client, an unthreaded client and direct creation, and InitializeGfxDevice then
 * publishes the device and calls the service hooks. Factories and hooks append to s_Events, so a
 * test can compare the order of calls. Much of what is touched is process-wide state: the fixture
 * copies or resets it before a test and puts it back afterwards, in an order that matters because
 * DestroyGfxDevice still uses the hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
using Lines = std::vector<std::string>;

// The command line keeps the argument array it is given: it lives here.
void SetCommandLine(std::vector<const char*> options)
{
    // Static, so the array outlives the call. It stores bare pointers, which is enough for the
    // string literals the tests pass; a temporary string would dangle.
    static std::vector<const char*> arguments;
    arguments = std::move(options);
    arguments.insert(arguments.begin(), "kestu-player");
    ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

std::vector<std::string> s_Events;

GfxDevice* NullFactory(GfxDeviceRenderer, uint32_t)
{
    // Leaves a trace, so that a factory that was asked and gave nothing can be told from one that
    // was never called.
    s_Events.push_back("null factory");
    return nullptr;
}

// Stands for the threaded client: a recording device that remembers how it
// was asked for.
GfxDevice* RecordingClientFactory(GfxDeviceRenderer renderer, bool threaded, uint32_t flags, GfxDeviceFactory)
{
    s_Events.push_back("client " + std::to_string(renderer) + (threaded ? " threaded " : " direct ") + std::to_string(flags));
    return RecordingGfxDevice::Create(renderer, 0);
}
GfxDevice* FailingClientFactory(GfxDeviceRenderer, bool, uint32_t, GfxDeviceFactory) { return nullptr; }

class GfxDeviceSetup : public ::testing::Test
{
protected:
    // The initialisers copy the caps, services and callback slot before a test can change them.
    // The body then gives a known start: no options, no requested mode, no client, recording
    // factories for four renderers.
    GfxDeviceSetup()
        : m_SavedCaps(GetGraphicsCaps()), m_SavedServices(GetGfxDeviceServices()), m_SavedSlot(GetPlayerLoopCallbacks()[kPlayerLoopGraphicsFrameBracket])
    {
        s_Events.clear();
        SetCommandLine({});
        SetRequestedGfxThreadingMode(kGfxThreadingNotSpecified);
        SetGfxThreadingState(kGfxNoClient);
        for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore, kGfxRendererMetal})
            RegisterGfxDeviceFactory(renderer, &RecordingGfxDevice::Create);
        SetGfxDeviceClientFactory(&RecordingClientFactory);
    }
    ~GfxDeviceSetup() override
    {
        // This has to come first: destroying a device runs the destroyRenderTextureIdMap hook and
        // empties the caps, so the hooks must still be in place and the saved caps may only come
        // back afterwards.
        DestroyGfxDevice();
        for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore, kGfxRendererMetal})
            RegisterGfxDeviceFactory(renderer, nullptr);
        SetGfxDeviceClientFactory(nullptr);
        SetSelectedRenderingAPI(kRenderingAPINone);
        SetRequestedGfxThreadingMode(kGfxThreadingNotSpecified);
        SetGfxThreadingState(kGfxNoClient);
        GetPlayerLoopCallbacks()[kPlayerLoopGraphicsFrameBracket] = m_SavedSlot;
        GetGfxDeviceServices() = m_SavedServices;
        GetGraphicsCaps() = m_SavedCaps;
        SetCommandLine({});
    }

private:
    GraphicsCaps m_SavedCaps;
    GfxDeviceServices m_SavedServices;
    PlayerLoopFunction m_SavedSlot;
};

TEST_F(GfxDeviceSetup, TheFirstThreadingOptionInOrderOfStrengthWins)
{
    struct Case
    {
        std::vector<const char*> options;
        GfxThreadingMode mode;
    };
    // Strength goes direct, single-threaded, multi-threaded, whatever the order on the command
    // line: -force-gfx-mt followed by -force-gfx-direct gives direct, and so does
    // -force-gfx-direct followed by -force-gfx-st.
    const Case cases[] = {
        {{}, kGfxThreadingNotSpecified},
        {{"-force-gfx-mt"}, kGfxThreadingMultiThreaded},
        {{"-force-gfx-st", "-force-gfx-mt"}, kGfxThreadingSingleThreaded},
        {{"-force-gfx-mt", "-force-gfx-direct"}, kGfxThreadingDirect},
        {{"-force-gfx-direct", "-force-gfx-st"}, kGfxThreadingDirect},
    };
    for (const Case& c : cases)
    {
        SetRequestedGfxThreadingMode(kGfxThreadingNotSpecified);
        SetCommandLine(c.options);
        ParseGfxThreadingOptions();
        EXPECT_EQ(GetRequestedGfxThreadingMode(), c.mode) << c.options.size();
    }
}

TEST_F(GfxDeviceSetup, FlagsAndThreadingStateByOptionsProcessorsModeAndRenderer)
{
    struct Case
    {
        GfxThreadingMode requested;
        int processors;
        bool interactive;
        GfxDeviceRenderer renderer;
        uint32_t flags;
        GfxThreadingState state;
    };
    // An unspecified mode asks for a render thread only with more than one processor and in
    // interactive use; a multi-threaded or single-threaded request overrides both. The direct bit
    // is added on top and outranks the threaded bit: 8 processors, interactive and OpenGL ES 3
    // give both bits, yet creation ends without a client.
    const Case cases[] = {
        {kGfxThreadingNotSpecified, 1, true, kGfxRendererMetal, 0, kGfxClientWithoutRenderThread},
        {kGfxThreadingNotSpecified, 8, true, kGfxRendererMetal, kGfxCreateThreaded, kGfxClientWithRenderThread},
        {kGfxThreadingNotSpecified, 8, false, kGfxRendererMetal, 0, kGfxClientWithoutRenderThread}, // batch mode
        {kGfxThreadingMultiThreaded, 8, false, kGfxRendererMetal, kGfxCreateThreaded, kGfxClientWithRenderThread},
        {kGfxThreadingMultiThreaded, 1, true, kGfxRendererMetal, kGfxCreateThreaded, kGfxClientWithRenderThread},
        {kGfxThreadingSingleThreaded, 8, true, kGfxRendererMetal, 0, kGfxClientWithoutRenderThread},
        {kGfxThreadingDirect, 8, true, kGfxRendererMetal, kGfxCreateThreaded | kGfxCreateDirect, kGfxNoClient},
        // OpenGL ES always runs directly.
        {kGfxThreadingNotSpecified, 8, true, kGfxRendererOpenGLES3x, kGfxCreateThreaded | kGfxCreateDirect, kGfxNoClient},
        {kGfxThreadingMultiThreaded, 8, true, kGfxRendererOpenGLES20, kGfxCreateThreaded | kGfxCreateDirect, kGfxNoClient},
        {kGfxThreadingSingleThreaded, 1, false, kGfxRendererOpenGLCore, kGfxCreateDirect, kGfxNoClient},
    };
    for (const Case& c : cases)
    {
        const uint32_t flags = ComputeGfxDeviceFlags(0, c.renderer, c.requested, c.processors, c.interactive);
        EXPECT_EQ(flags, c.flags) << c.requested << " " << c.processors << " " << c.interactive << " " << c.renderer;
        // Start from no client again, so the state checked below comes from this creation and not
        // from the case before.
        SetGfxThreadingState(kGfxNoClient);
        GfxDevice* device = CreateGfxDevice(c.renderer, flags);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(GetGfxThreadingState(), c.state) << c.requested << " " << c.processors << " " << c.interactive << " " << c.renderer;
        EXPECT_EQ(device->GetRenderer(), c.renderer);
        KESTU_DELETE(device, kMemGfxDevice);
    }
    EXPECT_EQ(ComputeGfxDeviceFlags(kGfxCreateSecondary, kGfxRendererMetal, kGfxThreadingSingleThreaded, 1, true), kGfxCreateSecondary);
}

TEST_F(GfxDeviceSetup, AClientThatCannotBeMadeLeavesNoClientState)
{
    SetGfxDeviceClientFactory(&FailingClientFactory);
    EXPECT_EQ(CreateGfxDevice(kGfxRendererMetal, kGfxCreateThreaded), nullptr);
    EXPECT_EQ(GetGfxThreadingState(), kGfxNoClient);
}

int s_BeforeCreateCalls = 0;

TEST_F(GfxDeviceSetup, OpenGLESStartsDirectAndEveryThreadOwnsTheDevice)
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.finishGraphicsCapsSetup = [] { s_Events.push_back("caps ready"); };
    services.createRenderTextureIdMap = [] { s_Events.push_back("render-texture map"); };
    services.destroyRenderTextureIdMap = [] { s_Events.push_back("render-texture map gone"); };
    services.setBackBufferActive = [] { s_Events.push_back("back buffer"); };
    s_BeforeCreateCalls = 0;
    GlobalCallbacks::Get().beforeGfxDeviceCreate.Register([] { ++s_BeforeCreateCalls; });
    SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);

    GfxDevice* device = InitializeGfxDevice(0);
    // The lambda has no name, so it is removed through the function stored in entry 0, which
    // relies on it being the first one registered. This comes before the ASSERT, because a failed
    // ASSERT leaves the test at once and the callback would stay for later tests.
    GlobalCallbacks::Get().beforeGfxDeviceCreate.Unregister(GlobalCallbacks::Get().beforeGfxDeviceCreate.GetEntry(0).function);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, RecordingGfxDevice::GetLastCreated());
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_EQ(GetGfxDevicePtr(), device);
    EXPECT_EQ(&GetRealGfxDevice(), device);
    EXPECT_EQ(GetGfxThreadingState(), kGfxNoClient);
    EXPECT_EQ(s_BeforeCreateCalls, 1);
    bool ownerElsewhere = false;
    // join runs before the flag is read, so the plain bool is not shared between running threads.
    // Without a client there is no render thread to own the device, and both threads count as
    // owner.
    std::thread([&] { ownerElsewhere = IsRealGfxDeviceThreadOwner(); }).join();
    EXPECT_TRUE(ownerElsewhere);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    EXPECT_TRUE(TextureIdMap::IsInitialized());
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopGraphicsFrameBracket], &GraphicsJobsEndOfFrame);
    // The whole list is compared, so it also shows what did not happen: there is no client entry,
    // so the direct path went past the client factory.
    EXPECT_EQ(s_Events, (Lines{"caps ready", "render-texture map", "back buffer"}));

    GetGraphicsCaps().rendererString = "llvmpipe";
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_FALSE(TextureIdMap::IsInitialized());
    EXPECT_TRUE(GetGraphicsCaps().rendererString.empty());
    EXPECT_EQ(s_Events.back(), "render-texture map gone");
}

TEST_F(GfxDeviceSetup, ASecondaryDeviceOnlyFinishesTheCapabilities)
{
    GetGfxDeviceServices().finishGraphicsCapsSetup = [] { s_Events.push_back("caps ready"); };
    GetGfxDeviceServices().setBackBufferActive = [] { s_Events.push_back("back buffer"); };
    SetSelectedRenderingAPI(kRenderingAPIOpenGLES2);
    // A secondary device belongs to the caller: it is neither published nor given a texture map,
    // and only the caps hook runs. The fixture's DestroyGfxDevice would not find it, hence the
    // KESTU_DELETE below.
    GfxDevice* device = InitializeGfxDevice(kGfxCreateSecondary);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_FALSE(TextureIdMap::IsInitialized());
    EXPECT_EQ(s_Events, (Lines{"caps ready"}));
    KESTU_DELETE(device, kMemGfxDevice);
}

TEST_F(GfxDeviceSetup, NoDeviceWithoutAnAPIAFactoryOrAnAnswer)
{
    SetSelectedRenderingAPI(kRenderingAPINone);
    EXPECT_EQ(InitializeGfxDevice(0), nullptr);
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES3x, &NullFactory);
    SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    EXPECT_EQ(InitializeGfxDevice(0), nullptr);
    // Two calls have been made and one entry is there: without a rendering API no factory is
    // reached.
    EXPECT_EQ(s_Events, (Lines{"null factory"}));
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES3x, nullptr);
    EXPECT_EQ(InitializeGfxDevice(0), nullptr);
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopGraphicsFrameBracket], nullptr);
}

TEST_F(GfxDeviceSetup, DestroyingWithoutADeviceDoesNothing)
{
    GetGraphicsCaps().rendererString = "kept";
    DestroyGfxDevice();
    EXPECT_EQ(GetGraphicsCaps().rendererString, "kept");
}

TEST_F(GfxDeviceSetup, TheFactorySwitchKnowsOnlyItsRenderers)
{
    for (int renderer : {0, 4, 7, 9, 12, 16, 18, 33, -1})
    {
        // Registering a factory is not enough: the switch in CreateRealGfxDevice must know the
        // number, and of these only 16 gets a device. The rest yield null, which KESTU_DELETE has
        // to accept.
        RegisterGfxDeviceFactory(static_cast<GfxDeviceRenderer>(renderer), &RecordingGfxDevice::Create);
        GfxDevice* device = CreateRealGfxDevice(static_cast<GfxDeviceRenderer>(renderer), 0);
        EXPECT_EQ(device != nullptr, renderer == 16) << renderer;
        KESTU_DELETE(device, kMemGfxDevice);
        if (renderer != 16)
            RegisterGfxDeviceFactory(static_cast<GfxDeviceRenderer>(renderer), nullptr);
    }
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
    {
        GfxDevice* device = CreateRealGfxDevice(renderer, 0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetRenderer(), renderer);
        KESTU_DELETE(device, kMemGfxDevice);
    }
}

TEST(MetalSystemCheck, TwoSystemVersionsRefuseMetalUnlessAskedFor)
{
    // Only 101202 and 101203 of the three numbers tried are refused, and either of the two flags
    // lifts the refusal on its own.
    EXPECT_TRUE(IsMetalDisabledForSystem(101202, false, false));
    EXPECT_TRUE(IsMetalDisabledForSystem(101203, false, false));
    EXPECT_FALSE(IsMetalDisabledForSystem(101204, false, false));
    EXPECT_FALSE(IsMetalDisabledForSystem(101202, true, false));
    EXPECT_FALSE(IsMetalDisabledForSystem(101203, false, true));
}

class GraphicsJobsOption : public GfxDeviceSetup
{
protected:
    // Runs after the base constructor, so the command line is already empty. ParseGfxJobsOption
    // takes no argument and reaches the settings through this manager slot.
    GraphicsJobsOption() : settings(*NewTestObject<PlayerSettings>()) { SetGameManager(kManagerSlotPlayerSettings, &settings); }
    ~GraphicsJobsOption() override
    {
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        Object::DestroyObjectImmediately(&settings);
    }
    PlayerSettings& settings;
};

TEST_F(GraphicsJobsOption, TheCommandLineOverridesThePlayerSettings)
{
    struct Case
    {
        std::vector<const char*> options;
        bool storedJobs;
        int32_t storedMode;
        bool jobs;
        int32_t mode;
    };
    // native means jobs on with mode 0, legacy jobs on with mode 1. off only switches jobs off,
    // and a missing or unknown value only switches them on; both keep the stored mode. Without the
    // option nothing changes.
    const Case cases[] = {
        {{"-force-gfx-jobs", "native"}, false, 1, true, 0},
        {{"-force-gfx-jobs", "legacy"}, false, 0, true, 1},
        {{"-force-gfx-jobs", "off"}, true, 1, false, 1},
        {{"-force-gfx-jobs", "Legacy"}, false, 1, true, 1}, // values are case-sensitive
        {{"-force-gfx-jobs", "sometimes"}, false, 0, true, 0},
        {{"-force-gfx-jobs"}, false, 1, true, 1},
        {{}, false, 1, false, 1},
    };
    for (const Case& c : cases)
    {
        settings.graphicsJobs = c.storedJobs;
        settings.graphicsJobMode = c.storedMode;
        SetCommandLine(c.options);
        ParseGfxJobsOption();
        const char* value = c.options.size() > 1 ? c.options[1] : "(none)";
        EXPECT_EQ(settings.graphicsJobs, c.jobs) << value;
        EXPECT_EQ(settings.graphicsJobMode, c.mode) << value;
    }
}

// A device whose frame end, not the render-frame code, ends the streaming buffer's frame.
class GraphicsJobsDevice : public RecordingGfxDevice
{
public:
    bool EndsDynamicVBOFrameInRender() const override
    {
        Record("EndsDynamicVBOFrameInRender");
        // The inherited answer ends the frame step after this one question, as the plain device's
        // log shows; false makes it go on to the fences and the streaming buffer.
        return false;
    }
};

TEST_F(GfxDeviceSetup, TheGraphicsJobsFrameStepEndsTheStreamingFrameOnlyForGraphicsJobs)
{
    RecordingGfxDevice plain;
    SetGfxDevice(&plain);
    GraphicsJobsEndOfFrame();
    EXPECT_EQ(plain.GetLog(), (Lines{"EndsDynamicVBOFrameInRender()"}));

    GraphicsJobsDevice jobs;
    SetGfxDevice(&jobs);
    GraphicsJobsEndOfFrame();
    ASSERT_EQ(jobs.GetLog().size(), 5u);
    EXPECT_EQ(jobs.GetLog()[1], "WaitGeometryJobFences()");
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // arguments open. Five entries are asserted first because index 4 is read.
    EXPECT_EQ(jobs.GetLog()[2].rfind("DynamicVBOEndFrame(", 0), 0u);
    EXPECT_EQ(jobs.GetLog()[4].rfind("DynamicVBO.BeginFrame(", 0), 0u);
    // Both devices live on the stack, so the global pointer is cleared before the fixture's
    // destructor calls DestroyGfxDevice.
    SetGfxDevice(nullptr);
    GraphicsJobsEndOfFrame(); // no device: nothing
}
}
