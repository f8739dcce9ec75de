/*
 * Tests the camera callbacks and the display list through the static fields of their script
 * classes. Handlers and the replaced mouse internal call append to one shared list of strings,
 * which the tests compare to see what ran, in what order and with which arguments. The suite setup
 * registers that internal call and builds the class tables from the engine image. Because the
 * static fields outlive a test, the fixture empties the call list before each test and the camera
 * callbacks after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
// A function-local static, made on first use, so free functions called through delegates and
// internal calls can reach it without a fixture.
std::vector<std::string>& CameraCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void CameraHandlers_First(Camera_t*) { CameraCalls().push_back("first"); }
void CameraHandlers_Second(Camera_t*) { CameraCalls().push_back("second"); }

// The display internal call as the recording stand-in answers it.
int32_t RecordedRelativeMouseAtImpl(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY)
{
    // Records the integers as they arrive, after the caller's float conversion, which is what the
    // truncation and saturation tests compare.
    CameraCalls().push_back(std::to_string(x) + "," + std::to_string(y));
    // Wide sums: the saturated ends stay defined (and wrap, as C++20 converts).
    *relativeX = static_cast<int32_t>(static_cast<int64_t>(x) + 10);
    *relativeY = static_cast<int32_t>(static_cast<int64_t>(y) + 20);
    // RelativeMouseAt hands this result back as z, which is why the test expects 1 there and not
    // the z it passed in.
    return 1;
}
}

// Declares the handlers as managed methods, so that vurdel::tMethodOf can name them when a
// delegate is made.
VURDEL_TYPE("KestuEngine.CameraTests.dll", "internal static class KestuEngine.Tests.CameraHandlers")
{
    VURDEL_METHOD("public static void First(Camera cam)", CameraHandlers_First);
    VURDEL_METHOD("public static void Second(Camera cam)", CameraHandlers_Second);
}

namespace
{
// Searches only the types nested directly in the owner. A miss marks the test as failed but does
// not stop it, so the caller still gets the null.
VurdelClass* NestedClass(const VurdelClass* owner, const char* name)
{
    for (uint32_t i = 0; i < owner->nestedTypeCount; ++i)
    {
        if (std::strcmp(owner->nestedTypes[i]->name, name) == 0)
            return owner->nestedTypes[i];
    }
    ADD_FAILURE() << owner->name << " declares no " << name;
    return nullptr;
}

class CameraAndDisplayClasses : public ScriptEngineTest
{
protected:
    // This static hides the base one, so the base setup has to be called by name. The loaded
    // images are set before the class tables are built, since the tables look their classes up in
    // those images.
    static void SetUpTestSuite()
    {
        ScriptEngineTest::SetUpTestSuite();
        RegisterInternalCall("KestuEngine.Display::RelativeMouseAtImpl", reinterpret_cast<const void*>(&RecordedRelativeMouseAtImpl));
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll")));
        SetLoadedScriptingImages(images);
        // Lives until the end of the setup, so messages logged while the tables are built from
        // this one image are captured here.
        CapturedLog missingClasses;
        BuildCommonScriptingClasses();
        RebuildCoreModuleScriptingClasses();
    }

    void SetUp() override { CameraCalls().clear(); }
    void TearDown() override
    {
        // A handler left here would still fire in the next test and break the one that expects no
        // calls.
        Camera_t::Statics& statics = StaticsOf<Camera_t>();
        statics.onPreCull = statics.onPreRender = statics.onPostRender = nullptr;
    }

    // The handler is a template argument because its method is looked up at compile time by
    // function. The delegate's target is null as the handlers are static.
    template <auto Body>
    static VurdelObject* CameraHandler()
    {
        return vurdel::NewDelegate(NestedClass(vurdel::ClassOf<Camera_t>(), "CameraCallback"), nullptr, vurdel::tMethodOf<Body>);
    }
    // Builds the IntPtr array the engine would pass: each element is one pointer wide and holds
    // the handle itself, not a boxed object.
    static VurdelArray* Handles(std::initializer_list<uintptr_t> values)
    {
        VurdelArray* handles = vurdel_array_new(GetCommonScriptingClasses().intPtr, values.size());
        size_t i = 0;
        for (uintptr_t value : values)
            *static_cast<void**>(ScriptingArrayElementAddress(handles, i++, sizeof(void*))) = reinterpret_cast<void*>(value);
        return handles;
    }
    // Reads the native handles back in list order as integers, so a whole display list compares in
    // one expectation.
    static std::vector<uintptr_t> DisplayHandles()
    {
        std::vector<uintptr_t> handles;
        VurdelArray* displays = StaticsOf<Display_t>().displays;
        for (uintptr_t i = 0; i < vurdel_array_length(displays); ++i)
            handles.push_back(reinterpret_cast<uintptr_t>(vurdel::ArrayAt<Display_t*>(displays, static_cast<intptr_t>(i))->nativeDisplay));
        return handles;
    }
};

// The tables hold null for a method that was not found, so a renamed or undeclared entry point
// shows up here.
TEST_F(CameraAndDisplayClasses, TheEngineFindsTheCameraAndDisplayEntryPoints)
{
    const CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    for (ScriptingMethodPtr method : {classes.camera_FireOnPreCull, classes.camera_FireOnPreRender, classes.camera_FireOnPostRender,
                                      classes.display_RecreateDisplayList, classes.display_FireDisplaysUpdated})
        EXPECT_NE(method, nullptr);
}

TEST_F(CameraAndDisplayClasses, WithoutACallbackFiringDoesNothing)
{
    Camera_FireOnPreRender(nullptr);
    Camera_FireOnPreCull(nullptr);
    Camera_FireOnPostRender(nullptr);
    Display_FireDisplaysUpdated();
    EXPECT_TRUE(CameraCalls().empty());
}

TEST_F(CameraAndDisplayClasses, TwoCombinedHandlersRunInTheOrderTheyWereCombined)
{
    // Only two of the three callbacks are set; firing onPreRender between them shows that each
    // event reads its own field.
    StaticsOf<Camera_t>().onPostRender = vurdel::CombineDelegates(CameraHandler<&CameraHandlers_First>(), CameraHandler<&CameraHandlers_Second>());
    StaticsOf<Camera_t>().onPreCull = CameraHandler<&CameraHandlers_Second>();
    Camera_FireOnPostRender(nullptr);
    EXPECT_EQ(CameraCalls(), (std::vector<std::string>{"first", "second"}));
    CameraCalls().clear();
    Camera_FireOnPreRender(nullptr);
    EXPECT_TRUE(CameraCalls().empty());
    Camera_FireOnPreCull(nullptr);
    EXPECT_EQ(CameraCalls(), (std::vector<std::string>{"second"}));
}

TEST_F(CameraAndDisplayClasses, RelativeMouseAtTruncatesTowardZeroAndIgnoresZ)
{
    // -0.7 becomes 0, not -1, and 3.9 becomes 3; the recorded call then adds 10 and 20, giving 10
    // and 23.
    const Vector3_t relative = Display_RelativeMouseAt(Vector3_t{-0.7f, 3.9f, 5.0f});
    EXPECT_EQ(CameraCalls(), (std::vector<std::string>{"0,3"}));
    EXPECT_EQ(relative.x, 10.0f);
    EXPECT_EQ(relative.y, 23.0f);
    EXPECT_EQ(relative.z, 1.0f);
}

// Positions no screen has (a far replay touch, a script's NaN) reach the
// display as the runtime converts them: saturated, NaN as 0.
TEST_F(CameraAndDisplayClasses, RelativeMouseAtSaturatesFarAndNonFinitePositions)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y;
        const char* passed;
    };
    // 2147483520 is the largest float below 2^31 and -2147483648 is exactly representable, so that
    // row must pass unchanged, while 3e9 lies above the int range and stops at 2147483647.
    const Case cases[] = {
        {1e30f, -1e30f, "2147483647,-2147483648"},
        {nan, infinity, "0,2147483647"},
        {-infinity, 3e9f, "-2147483648,2147483647"},
        {2147483520.0f, -2147483648.0f, "2147483520,-2147483648"},
        {1e6f, -1e6f, "1000000,-1000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.passed);
        // SetUp clears the list once per test, so each row clears it again to compare a single
        // call.
        CameraCalls().clear();
        Display_RelativeMouseAt(Vector3_t{c.x, c.y, 0.0f});
        EXPECT_EQ(CameraCalls(), (std::vector<std::string>{c.passed}));
    }
}

// One case: the statics are the class's for the process, so the order of
// the steps is the order the engine makes them.
TEST_F(CameraAndDisplayClasses, TheDisplayListStartsWithTheMainDisplayAndFollowsTheEnginesReports)
{
    // Before any report there is already one display, with a null native handle.
    EXPECT_EQ(DisplayHandles(), (std::vector<uintptr_t>{0}));
    // Compares the objects themselves: the main display has to be the first list entry, not
    // another object with an equal handle.
    EXPECT_EQ(StaticsOf<Display_t>().mainDisplay, vurdel::ArrayAt<Display_t*>(StaticsOf<Display_t>().displays, 0));

    Display_RecreateDisplayList(Handles({0x1000, 0x2000}));
    EXPECT_EQ(DisplayHandles(), (std::vector<uintptr_t>{0x1000, 0x2000}));
    EXPECT_EQ(StaticsOf<Display_t>().mainDisplay->nativeDisplay, reinterpret_cast<void*>(0x1000));

    // An empty report keeps a main display rather than leaving none.
    Display_RecreateDisplayList(Handles({}));
    EXPECT_EQ(DisplayHandles(), (std::vector<uintptr_t>{0}));
    EXPECT_EQ(StaticsOf<Display_t>().mainDisplay, vurdel::ArrayAt<Display_t*>(StaticsOf<Display_t>().displays, 0));
}
}
