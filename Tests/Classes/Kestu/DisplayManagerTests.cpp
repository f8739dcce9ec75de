#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Kestu/DisplayManager.h"
#include "Classes/Kestu/GlesHelper.h"
#include "Classes/UI/KestuRenderingView.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Tests/Classes/Kestu/MainScreenSetup.h"
#include "Tests/Classes/Kestu/RecordingDisplayGL.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// What the scripts' display list was last rebuilt from.
std::vector<std::vector<void*>> s_DisplayLists;

// Called by the manager through the script method table. The elements are read as plain pointers
// because the method is declared below with an array of IntPtr, so each one can be compared with a
// UIScreen address.
void RecreateDisplayListBody(VurdelArray* handles)
{
    std::vector<void*> list;
    for (uint32_t i = 0; i < ScriptingArrayLength(handles); ++i)
        list.push_back(*static_cast<void**>(ScriptingArrayElementAddress(handles, i, sizeof(void*))));
    s_DisplayLists.push_back(list);
}

// The script side of the displays in its simplest form: the class and its
// static list method in "KestuEngine.dll".
void MakeDisplayClass()
{
    // The initialiser of a local static runs once in the process, so the class is registered by
    // the first test and shared by the later ones. s_DisplayLists is therefore emptied separately
    // for each test.
    static const bool made = [] {
        const VurdelCorlib& corlib = vurdel::Corlib();
        VurdelImage* image = vurdel::CreateImage("KestuEngine.dll");
        vurdel::ClassBuilder builder(image, "KestuEngine", "Display");
        // The parameter type is a one-dimensional array of IntPtr, matching the pointer-sized
        // reads in the body.
        builder.Method(vurdel::StaticMethod("RecreateDisplayList", &RecreateDisplayListBody, nullptr,
                                            {vurdel_class_get_type(vurdel_array_class_get(corlib.intPtr, 1))}));
        // The class is finished before its image is listed, and the image is listed before the
        // class tables are built. SetUp checks the result by requiring display_RecreateDisplayList
        // to be found.
        builder.Build();
        // The rest of the tables is missing here: its reports are not this suite's.
        CapturedLog quiet;
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(image);
        SetLoadedScriptingImages(images);
        BuildCommonScriptingClasses();
        RebuildCoreModuleScriptingClasses();
        return true;
    }();
    (void)made;
}

// Records how many connections the manager has when the device is asked to finish.
class CountingDisplayGL : public RecordingDisplayGL
{
public:
    // Samples the manager's map at the moment of the call, which shows whether the map was changed
    // before or after the device finished. The base call keeps the event in the recorded list as
    // well.
    void FinishSubmittedWork() override
    {
        RecordingDisplayGL::FinishSubmittedWork();
        countsAtFinish.push_back(DisplayManager::Instance().displayCount());
    }
    std::vector<int32_t> countsAtFinish;
};

// gl is the first member, so it is constructed before the screens and destroyed after them.
class DisplayManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeDisplayClass();
        ASSERT_NE(GetCoreModuleScriptingClasses().display_RecreateDisplayList, nullptr);
        // Emptied before the screens are set up, so a size of 1 after one connect also shows that
        // the setup caused no rebuild.
        s_DisplayLists.clear();
        // The handler holds this fixture's address, so TearDown has to remove it before the
        // fixture is destroyed.
        NSAssertionHandler::setCurrentHandler([this](const NSAssertionFailure& failure) { failures.push_back(failure); });
        screens.SetUp();
        // 960 x 540 points at two pixels a point: the tests below expect 1920 x 1080.
        external = MakeObject<UIScreen>(CGRectMake(0, 0, 960, 540), 2.0);
    }
    void TearDown() override
    {
        // The screens go first, since the records counted below must be released along with them.
        screens.TearDown();
        NSAssertionHandler::setCurrentHandler(nullptr);
        EXPECT_EQ(gl.LiveRecords(), 0u);
    }

    CountingDisplayGL gl;
    std::vector<NSAssertionFailure> failures;
    MainScreenSetup screens;
    StrongRef<UIScreen> external;
};

TEST_F(DisplayManagerTest, AConnectedScreenIsInTheScriptsDisplayListAtOnce)
{
    UIScreen::connectScreen(external.get());
    ASSERT_EQ(s_DisplayLists.size(), 1u) << "the list is rebuilt inside the notification";
    // The main screen comes first, then the connected one; the same order gives them indices 0 and
    // 1.
    EXPECT_EQ(s_DisplayLists.back(), (std::vector<void*>{UIScreen::mainScreen(), external.get()}));
    EXPECT_NE(DisplayManager::Instance().display(external.get()), nullptr);

    UIScreen::disconnectScreen(external.get());
    ASSERT_EQ(s_DisplayLists.size(), 2u);
    EXPECT_EQ(s_DisplayLists.back(), (std::vector<void*>{UIScreen::mainScreen()}));
    EXPECT_EQ(DisplayManager::Instance().display(external.get()), nullptr);
}

TEST_F(DisplayManagerTest, DisplayInfoIsNullFromIndex8AndForAScreenThatHasGone)
{
    // Asked while no external screen is connected. An index outside the range is answered with
    // null and, as the last check shows, without an assertion.
    EXPECT_EQ(ShellDisplayInfo(8), nullptr);
    EXPECT_EQ(ShellDisplayInfo(-1), nullptr);
    UIScreen::connectScreen(external.get());
    const ShellDisplayEntry* entry = ShellDisplayInfo(1);
    ASSERT_NE(entry, nullptr) << "the external screen gets its window, view and surface on the way";
    EXPECT_EQ(entry->width, 1920);
    EXPECT_EQ(entry->height, 1080);
    ASSERT_NE(ShellDisplayInfo(0), nullptr);
    EXPECT_EQ(ShellDisplayInfo(0)->width, 1136);
    EXPECT_EQ(ShellDisplayInfo(0)->height, 640);

    UIScreen::disconnectScreen(external.get());
    EXPECT_EQ(ShellDisplayInfo(1), nullptr);
    EXPECT_TRUE(failures.empty());
}

TEST_F(DisplayManagerTest, OnlyDisplay0IsRendered)
{
    UIScreen::connectScreen(external.get());
    EXPECT_EQ(ShellDisplayCount(), 2);
    EXPECT_TRUE(ShellIsDisplayRendered(0));
    EXPECT_FALSE(ShellIsDisplayRendered(1));
    // With two displays, index 2 is one past the end and counts as not rendered.
    EXPECT_FALSE(ShellIsDisplayRendered(2));
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_TRUE(GetNativeDisplayRenderingSize(external.get(), width, height));
    EXPECT_EQ(width, 1920);
    // The address of a local integer serves as a handle that matches no screen, so the lookup has
    // to fail by comparing pointers.
    int32_t unknown = 0;
    EXPECT_FALSE(GetNativeDisplaySystemSize(&unknown, width, height)) << "no screen the shell drives";
}

TEST_F(DisplayManagerTest, CreateViewOnTheMainScreensConnectionReportsItsAssertionAndChangesNothing)
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    // The main display gets its window and view from outside, so this call is refused. The checks
    // after the report show that the connection still has the same window and view and that no
    // surface was made.
    main->createView(true);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].method, "-[DisplayConnection createView:showRightAway:]");
    EXPECT_EQ(failures[0].line, 86);
    EXPECT_EQ(failures[0].description, "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    EXPECT_EQ(main->view(), screens.view.get());
    EXPECT_EQ(main->window(), screens.window.get());
    EXPECT_EQ(main->surface(), nullptr);
}

TEST_F(DisplayManagerTest, ConnectAndDisconnectFinishTheDevicesWorkBeforeChangingTheMap)
{
    UIScreen::connectScreen(external.get());
    // The connect is seen with one connection, the main one; the disconnect below is seen with
    // two. In both cases the finish comes before the map changes.
    EXPECT_EQ(gl.countsAtFinish, (std::vector<int32_t>{1}));
    // Asking for the entry gives the connection its surface, so that the disconnect has something
    // to detach.
    ASSERT_NE(ShellDisplayInfo(1), nullptr);
    DisplayConnection* connection = DisplayManager::Instance().display(external.get());
    ASSERT_NE(connection->surface(), nullptr);
    // Taken now as a number, because the connection and its surface are gone once the screen is
    // disconnected.
    const uint64_t color = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(connection->surface()->renderColorBuffer));
    // Drops the calls made so far, so that calls[0] below is the first one of the disconnect.
    // countsAtFinish is kept apart and goes on growing.
    gl.TakeCalls();

    UIScreen::disconnectScreen(external.get());
    EXPECT_EQ(gl.countsAtFinish, (std::vector<int32_t>{1, 2}));
    const std::vector<RecordingDisplayGL::Call> calls = gl.TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "DetachSurfaces") << "the cameras leave the surfaces first";
    EXPECT_EQ(calls[0].args[0], color);
    EXPECT_EQ(calls[1].name, "FinishSubmittedWork");
    EXPECT_EQ(DisplayManager::Instance().displayCount(), 1);
}

TEST_F(DisplayManagerTest, TheMainScreenStaysAndAKeyThatIsNoScreenIsReported)
{
    // Ignored without an assertion: the single failure counted below comes from the wrong key.
    UIScreen::disconnectScreen(UIScreen::mainScreen());
    EXPECT_NE(DisplayManager::Instance().mainDisplay(), nullptr);
    StrongRef<NSObject> other = MakeObject<NSObject>();
    EXPECT_EQ(DisplayManager::Instance().display(other.get()), nullptr);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].line, 302);
    EXPECT_EQ(failures[0].description, "DisplayManager allows only UIScreen as subscript");
}

TEST_F(DisplayManagerTest, ASecondInitializeIsReported)
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    DisplayManager::Initialize();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].line, 365);
    EXPECT_EQ(failures[0].description, "[DisplayManager Initialize] called after creating handler");
    // The same pointer shows that the second call kept the existing manager and its main
    // connection.
    EXPECT_EQ(DisplayManager::Instance().mainDisplay(), main);
}

TEST_F(DisplayManagerTest, WithoutTheManagerTheEngineSeesOneRenderedDisplay)
{
    // With no manager the count falls back to 1 and display 0 still counts as rendered, but there
    // is no size to give, so the size query returns false.
    DisplayManager::Destroy();
    EXPECT_EQ(ShellDisplayCount(), 1);
    EXPECT_TRUE(ShellIsDisplayRendered(0));
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(GetDisplayRenderingSize(0, width, height));
}
} // namespace
