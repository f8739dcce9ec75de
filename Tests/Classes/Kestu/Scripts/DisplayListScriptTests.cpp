/*
 * Checks that the display array and main display seen by scripts follow screens being connected
 * and disconnected. The engine's script image is loaded once for the process, while each test gets
 * its own recorder, main screen and external screen. The test then reads the script class's static
 * fields directly, without running a script method.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/UIKit/UIScreen.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Classes/Kestu/MainScreenSetup.h"
#include "Tests/Classes/Kestu/RecordingDisplayGL.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
void LoadEngineImage()
{
    // The static initialiser runs the load on the first call only; later tests reuse the classes.
    // The images are set before the two class builds.
    static const bool loaded = [] {
        RegisterInternalCallList();
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll")));
        SetLoadedScriptingImages(images);
        CapturedLog missingClasses;
        BuildCommonScriptingClasses();
        RebuildCoreModuleScriptingClasses();
        return true;
    }();
    (void)loaded;
}

class DisplayListScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadEngineImage();
        screens.SetUp();
        // Created but not connected, so each test starts with the main display alone. 960 by 540
        // points at scale 2 are 1920 by 1080 pixels.
        external = MakeObject<UIScreen>(CGRectMake(0, 0, 960, 540), 2.0);
    }
    void TearDown() override { screens.TearDown(); }

    // Reads the static field again on every call, so an array replaced by a connect or disconnect
    // is seen.
    static uintptr_t DisplayCount() { return vurdel_array_length(StaticsOf<Display_t>().displays); }

    // Declared first so that it is built before the screens and destroyed after them, which keeps
    // the GL table and device installed throughout.
    RecordingDisplayGL gl;
    MainScreenSetup screens;
    StrongRef<UIScreen> external;
};

TEST_F(DisplayListScripts, ScriptsSeeTheMainDisplayFirstAndBothOnceAnExternalScreenConnects)
{
    ASSERT_EQ(DisplayCount(), 1u);
    // With one display the native pointer is null; it names the main screen once a second display
    // exists.
    EXPECT_EQ(StaticsOf<Display_t>().mainDisplay->nativeDisplay, nullptr);

    UIScreen::connectScreen(external.get());
    // Stops the test on a wrong count, since index 1 is read below.
    ASSERT_EQ(DisplayCount(), 2u);
    EXPECT_EQ(vurdel::ArrayAt<Display_t*>(StaticsOf<Display_t>().displays, 0)->nativeDisplay, UIScreen::mainScreen());
    EXPECT_EQ(vurdel::ArrayAt<Display_t*>(StaticsOf<Display_t>().displays, 1)->nativeDisplay, external.get());
    EXPECT_EQ(StaticsOf<Display_t>().mainDisplay->nativeDisplay, UIScreen::mainScreen());

    UIScreen::disconnectScreen(external.get());
    EXPECT_EQ(DisplayCount(), 1u);
}
}
