#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Kestu/GlesHelper.h"
#include "Classes/KestuAppController.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// A factory that yields no device, which drives the engine's start-up into its failure path in the
// death test.
GfxDevice* NoDevice(GfxDeviceRenderer, uint32_t) { return nullptr; }

// What the Metal candidate did: the bundle it loaded and unloaded, and
// whether a device is on offer.
struct MetalRecord
{
    std::vector<std::string> loaded;
    std::vector<void*> unloaded;
    // Null means the framework loads but offers no device; a test sets it before selecting to make
    // Metal succeed.
    void* device = nullptr;
};
MetalRecord s_Metal;
// Only the address matters: it is the handle that LoadBundle returns and that the tests expect
// back.
int s_Bundle = 0;

void* LoadBundle(const char* path)
{
    s_Metal.loaded.emplace_back(path);
    return &s_Bundle;
}
void* CreateDevice(void*) { return s_Metal.device; }
void UnloadBundle(void* bundle) { s_Metal.unloaded.push_back(bundle); }
const MetalFrameworkOperations kRecordedMetal = {&LoadBundle, &CreateDevice, &UnloadBundle};

// The controller's choice from the build's API list, on an OS of the test's choosing.
class RenderingAPISelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied as a whole, because selecting an API writes entries into the glue that other
        // tests would otherwise inherit.
        m_SavedGlue = GetGlesShellGlue();
        build = NewTestObject<BuildSettings>();
        SetGameManager(kManagerSlotBuildSettings, build);
        // Selection reports an assertion when an API has already been chosen, so each test has to
        // start from none.
        SetSelectedRenderingAPI(kRenderingAPINone);
        s_Metal = MetalRecord{};
        SetMetalFrameworkOperations(&kRecordedMetal);
        // Recording the failure and returning lets the code under test run on, so its fallback
        // result can be checked too. The handler captures the fixture, hence its removal in
        // TearDown.
        NSAssertionHandler::setCurrentHandler([this](const NSAssertionFailure& failure) { assertions.push_back(failure.description); });
    }

    void TearDown() override
    {
        NSAssertionHandler::setCurrentHandler(nullptr);
        // Tests that end with Metal or with nothing chosen leave no context, so there may be
        // nothing to destroy.
        if (EAGLContext* selection = ShellSelectionContext())
            EAGLContext::Destroy(selection);
        SetGlesDeviceContext(nullptr);
        SetMetalFrameworkOperations(nullptr);
        SetShellOSVersion(ShellOSVersion{});
        SetSelectedRenderingAPI(kRenderingAPINone);
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        Object::DestroyObjectImmediately(build);
        GetGlesShellGlue() = m_SavedGlue;
    }

    // Replaces the whole list, so the order of the arguments is the order of preference. Use it
    // once per test: another selection is reported and leaves the first choice standing.
    int32_t Select(std::initializer_list<int32_t> apis)
    {
        build->m_GraphicsAPIs.clear();
        for (int32_t api : apis)
            build->m_GraphicsAPIs.push_back(api);
        controller.selectRenderingAPI();
        return KestuSelectedRenderingAPI();
    }

    BuildSettings* build = nullptr;
    KestuAppController controller;
    std::vector<std::string> assertions;

private:
    GlesShellGlue m_SavedGlue{};
};

TEST_F(RenderingAPISelection, MetalAloneOnASystemBefore8GivesNone)
{
    ShellOSVersion old;
    // All three flags are cleared together to describe one consistent system, since a version
    // below 8 is also below 9 and 9.1.
    old.atLeast8 = old.atLeast9 = old.atLeast91 = false;
    SetShellOSVersion(old);
    EXPECT_EQ(Select({16}), kRenderingAPINone);
    EXPECT_TRUE(s_Metal.loaded.empty()) << "the candidate is skipped, not tried";
    EXPECT_EQ(ShellSelectionContext(), nullptr);
}

TEST_F(RenderingAPISelection, OnlyTheFirstThreeEntriesCountAndNoneMappingGivesOpenGLES2)
{
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    // The first three numbers map to no API, so the fallback is taken. The 16 in fourth place
    // would have loaded the Metal bundle, which the empty record rules out.
    EXPECT_EQ(Select({7, 9, 5, 16}), kRenderingAPIOpenGLES2);
    EXPECT_TRUE(s_Metal.loaded.empty()) << "the fourth entry is never looked at";
    ASSERT_NE(ShellSelectionContext(), nullptr);
    EXPECT_EQ(ShellSelectionContext()->GetAPI(), kEAGLRenderingAPIOpenGLES2);
    EXPECT_NE(GetGlesShellGlue().presentWithFrameStats, nullptr) << "the device presents through the controller";
}

TEST_F(RenderingAPISelection, MetalWithoutADeviceUnloadsItsBundleAndTheNextCandidateWins)
{
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    // The record's device is null, so 16 loads the bundle, gets no device and gives the same
    // handle back; then 8 is tried and yields OpenGL ES 2.
    EXPECT_EQ(Select({16, 8}), kRenderingAPIOpenGLES2);
    EXPECT_EQ(s_Metal.loaded, std::vector<std::string>{"/System/Library/Frameworks/Metal.framework"});
    EXPECT_EQ(s_Metal.unloaded, std::vector<void*>{&s_Bundle});
    EXPECT_EQ(ShellMetalDevice(), nullptr);
}

TEST_F(RenderingAPISelection, AMetalDeviceIsKeptWithItsBundle)
{
    // Any non-null address will do as a device, because it is only stored and compared.
    int device = 0;
    s_Metal.device = &device;
    EXPECT_EQ(Select({16, 8}), kRenderingAPIMetal);
    EXPECT_TRUE(s_Metal.unloaded.empty());
    EXPECT_EQ(ShellMetalDevice(), &device);
    EXPECT_EQ(ShellMetalBundle(), &s_Bundle);
}

TEST_F(RenderingAPISelection, OpenGLES3IsChosenOnce)
{
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    EXPECT_EQ(Select({11, 8}), kRenderingAPIOpenGLES3);
    ASSERT_NE(ShellSelectionContext(), nullptr);
    EXPECT_EQ(ShellSelectionContext()->GetAPI(), kEAGLRenderingAPIOpenGLES3);
    EXPECT_TRUE(assertions.empty());
    // The repeated call is reported but does not select again, so the API stays as it was.
    controller.selectRenderingAPI();
    EXPECT_EQ(assertions, std::vector<std::string>{"[KestuAppController selectRenderingApi] called twice"});
    EXPECT_EQ(KestuSelectedRenderingAPI(), kRenderingAPIOpenGLES3);
}

TEST_F(RenderingAPISelection, ReadingTheAPIBeforeTheChoiceIsReported)
{
    // Reading early is reported, yet still returns the none value rather than stopping.
    EXPECT_EQ(controller.renderingAPI(), kRenderingAPINone);
    EXPECT_EQ(assertions, std::vector<std::string>{"[KestuAppController renderingAPI] called before [KestuAppController selectRenderingApi]"});
}

TEST(ShellOSVersion, VersionsCompareNumerically)
{
    struct Case
    {
        const char* version;
        bool at7, at8, at9, at91;
    };
    // The rows cover what a comparison as text gets wrong: "10.0" would sort below "7". They also
    // hold the edge at 9.1, where "9.0.2" passes 9 but not 9.1 because its second part is 0, and
    // the empty version, which reaches nothing.
    const Case cases[] = {
        {"10.0", true, true, true, true}, {"9.1", true, true, true, true},    {"9.0.2", true, true, true, false},
        {"8.4", true, true, false, false}, {"7.1", true, false, false, false}, {"6.1.3", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        const ShellOSVersion flags = DetectShellOSVersion(c.version);
        EXPECT_EQ(flags.atLeast7, c.at7) << c.version;
        EXPECT_EQ(flags.atLeast8, c.at8) << c.version;
        EXPECT_EQ(flags.atLeast9, c.at9) << c.version;
        EXPECT_EQ(flags.atLeast91, c.at91) << c.version;
    }
}

TEST(ShellGraphicsDeathTest, ADeviceThatCannotBeMadeEndsTheProcess)
{
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    // This style runs the test binary afresh for the child, so the statement does not depend on
    // threads or state of the parent process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's standard error, so the console is routed there
    // before anything can fail. The factory is registered ahead of the start-up that asks it for a
    // device.
    EXPECT_EXIT(
        {
            SetConsoleHook(&ConsoleToStandardError);
            RegisterGfxDeviceFactory(kGfxRendererOpenGLES20, &NoDevice);
            KestuAppController controller;
            controller.selectRenderingAPI();
            StartEngineGraphics(false);
        },
        ::testing::ExitedWithCode(1), "gfx device intialization failed");
}
}
