/*
 * Drives an iPhone screen manager and the free functions that share one global screen state with
 * it. A test puts a view's size and orientation in through UpdateScreenFromView, or makes a
 * request on the manager, and then reads the outcome from the manager's getters, from the shared
 * state, or from a subclass that records what is applied. The shared state and the application's
 * idle timer outlive a test, so the fixture puts them back; tests that install a callback, a
 * settings object or a global manager remove it themselves.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Settings/CameraAspectUpdate.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The texture module is not linked into this binary: a plain object fills
// the blit texture's row of the class table.
class LowerResBlitTexture : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(LowerResBlitTexture, NamedObject)

public:
    explicit LowerResBlitTexture(MemoryLabel label) : NamedObject(label) {}
    void AwakeAfterLoad(int mode) override { awakeMode = mode; }
    // Stays -1 until AwakeAfterLoad runs, so the blit texture test can tell both that it ran and
    // with which mode.
    int awakeMode = -1;
};
KESTU_REGISTER_NATIVE_CLASS(LowerResBlitTexture);

namespace
{
// Sets single requests and records what reaches the platform.
class RecordingScreenManager : public ScreenManagerIPhone
{
public:
    // Sets the width field alone and leaves the rest of the request as it was, whereas
    // RequestResolution takes all four values at once.
    void RequestWidthOnly(int width) { m_RequestedWidth = width; }
    // Notes the arguments and then runs the real method. The values seen here are those after
    // ApplyRequestedResolution has filled in whatever the request left open.
    bool ApplyResolution(int width, int height, bool fullscreen, int refreshRate) override
    {
        applied = Resolution{width, height, refreshRate};
        appliedFullscreen = fullscreen;
        return ScreenManagerIPhone::ApplyResolution(width, height, fullscreen, refreshRate);
    }
    Resolution applied = {0, 0, 0};
    // Starts true so that the EXPECT_FALSE after an apply proves that false was really passed.
    bool appliedFullscreen = true;
};

class ScreenManagerTest : public ::testing::Test
{
protected:
    // Runs after the fixture's members are built, so the reset also discards anything the
    // manager's constructor may have put in the shared state.
    void SetUp() override { GetSharedScreenState() = SharedScreenState(); }
    void TearDown() override
    {
        GetSharedScreenState() = SharedScreenState();
        // The idle timer belongs to the shared application and not to the screen state, so the
        // assignment above does not cover it.
        UIApplication::sharedApplication().setIdleTimerDisabled(false);
    }

    RecordingScreenManager screen;
};

// The view is 768x1024, upright, so the wide request of 480x320 is stored with its sides swapped,
// as 320x480.
TEST_F(ScreenManagerTest, ALandscapeRequestIsStoredUprightForAPortraitDevice)
{
    UpdateScreenFromView(768, 1024, kPortrait);
    screen.RequestResolution(480, 320, true, 60);
    EXPECT_EQ(GetSharedScreenState().requestedWidth, 320);
    EXPECT_EQ(GetSharedScreenState().requestedHeight, 480);
    EXPECT_EQ(screen.GetRequestedWidth(), 480) << "the manager keeps the request as made";
    EXPECT_EQ(screen.GetRequestedHeight(), 320);

    // A pending landscape request turns it back.
    screen.SetRequestedOrientation(kLandscapeLeft);
    // No second RequestResolution is made: the sides are worked out again from the 480x320 the
    // manager kept, this time for a landscape target.
    EXPECT_EQ(GetSharedScreenState().requestedWidth, 480);
    EXPECT_EQ(GetSharedScreenState().requestedHeight, 320);
    EXPECT_EQ(GetOrientationToApply(), kLandscapeLeft);
    EXPECT_TRUE(IsOrientationRequestPending());
    ClearOrientationRequest();
    // With no request left, the answer falls back to the current orientation, which
    // UpdateScreenFromView set to portrait.
    EXPECT_EQ(GetOrientationToApply(), kPortrait);
}

TEST_F(ScreenManagerTest, ApplyingAWidthAloneKeepsTheRestAndClearsTheRequest)
{
    UpdateScreenFromView(1136, 640, kLandscapeLeft);
    screen.RequestWidthOnly(800);
    // The width of 800 comes from the request, while the height of 640 comes from the view set
    // above. Refresh rate and full-screen were not requested either, and arrive as 60 and false.
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_EQ(screen.applied.width, 800);
    EXPECT_EQ(screen.applied.height, 640);
    EXPECT_EQ(screen.applied.refreshRate, 60);
    EXPECT_FALSE(screen.appliedFullscreen);
    EXPECT_EQ(screen.GetRequestedWidth(), -1);
    EXPECT_EQ(screen.GetRequestedHeight(), -1);
    EXPECT_EQ(screen.GetRequestedFullscreen(), -1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);
    // All four parts are back at -1, so there is nothing to apply and the call answers false.
    EXPECT_FALSE(screen.ApplyRequestedResolution());
}

TEST_F(ScreenManagerTest, TheViewsShapeCorrectsTheReportedOrientation)
{
    struct Case
    {
        int width, height, orientation, expected;
    };
    // When shape and orientation disagree, portrait pairs with landscape left and upside-down with
    // landscape right on a wide view; on a tall view, landscape right becomes portrait and
    // landscape left upside-down. A square such as 700x700 contradicts neither, so its orientation
    // stands.
    const Case cases[] = {
        {1024, 768, kPortrait, kLandscapeLeft},       {1024, 768, kPortraitUpsideDown, kLandscapeRight},
        {768, 1024, kLandscapeRight, kPortrait},      {768, 1024, kLandscapeLeft, kPortraitUpsideDown},
        {1024, 768, kLandscapeRight, kLandscapeRight}, {768, 1024, kPortrait, kPortrait},
        {700, 700, kLandscapeLeft, kLandscapeLeft},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(UpdateScreenFromView(c.width, c.height, c.orientation), c.expected) << c.width << "x" << c.height << " " << c.orientation;
        EXPECT_EQ(screen.GetScreenOrientation(), c.expected);
        EXPECT_EQ(screen.GetWidth(), c.width);
        EXPECT_EQ(screen.GetHeight(), c.height);
    }
    // The orientation is stored but the 320x480 size is not. The 700 read next is left over from
    // the table's last case, so reordering the table changes that expectation.
    EXPECT_EQ(UpdateScreenFromView(320, 480, kOrientationUnknown), kOrientationUnknown);
    EXPECT_EQ(screen.GetWidth(), 700) << "an unknown orientation leaves the size";
    EXPECT_EQ(screen.GetScreenOrientation(), kOrientationUnknown);
}

TEST_F(ScreenManagerTest, ARequestedSideReplacesThatSideOfTheView)
{
    // Only the width is requested. The 1136x640 view therefore becomes 640x640, with the height
    // still taken from the view.
    GetSharedScreenState().requestedWidth = 640;
    EXPECT_EQ(UpdateScreenFromView(1136, 640, kLandscapeLeft), kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 640);
    int width = 0;
    int height = 0;
    GetWantedSurfaceSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 640);
}

TEST_F(ScreenManagerTest, TheSleepTimeoutFollowsTheIdleTimer)
{
    screen.SetSleepTimeout(-1);
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    // The 30 seconds are not kept: once the idle timer is running again, the getter answers 15
    // whatever was passed here.
    screen.SetSleepTimeout(30);
    EXPECT_FALSE(UIApplication::sharedApplication().isIdleTimerDisabled());
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
}

TEST_F(ScreenManagerTest, DefaultOrientationsMapFromThePlayerSettingsNumbering)
{
    struct Case
    {
        int setting, requested;
    };
    // The settings count from 0 in their own order, with landscape right (2) before landscape left
    // (3), so a setting must be mapped and not used as an orientation.
    for (const Case& c : {Case{0, kPortrait}, Case{1, kPortraitUpsideDown}, Case{2, kLandscapeRight}, Case{3, kLandscapeLeft}})
    {
        screen.RequestDefaultOrientation(c.setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), c.requested) << c.setting;
        EXPECT_EQ(GetSharedScreenState().requestedOrientation, c.requested);
    }
    // The loop leaves a request pending; without this clear, the check below could not show that
    // setting 4 makes none.
    ClearOrientationRequest();
    screen.RequestDefaultOrientation(4);
    EXPECT_FALSE(IsOrientationRequestPending()) << "auto-rotation is requested by start-up itself";
    screen.SetRequestedOrientation(kAutoRotation);
    EXPECT_TRUE(IsAutorotationRequested());
}

TEST_F(ScreenManagerTest, EnabledOrientationsComeFromTheAutorotationFlags)
{
    PlayerSettings* settings = NewTestObject<PlayerSettings>();
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeLeft = false;
    SetGameManager(kManagerSlotPlayerSettings, settings);
    // The counter is static and other tests may have raised it, so only the difference is
    // compared.
    const int attempts = UIViewController::rotationAttemptCount();
    screen.EnableOrientationsFromPlayerSettings();
    // With two flags off, portrait (1) and landscape right (8) remain. Rotation is still attempted
    // four times, not just twice.
    EXPECT_EQ(screen.GetEnabledOrientations(), OrientationBit(kPortrait) | OrientationBit(kLandscapeRight));
    EXPECT_EQ(screen.GetEnabledOrientations(), 1 | 8);
    EXPECT_EQ(UIViewController::rotationAttemptCount(), attempts + 4);
    screen.SetOrientationEnabled(OrientationBit(kPortrait), false);
    EXPECT_EQ(screen.GetEnabledOrientations(), 8);
    // The slot is emptied before the object is destroyed; otherwise it would hold a dangling
    // pointer.
    SetGameManager(kManagerSlotPlayerSettings, nullptr);
    Object::DestroyObjectImmediately(settings);
}

TEST_F(ScreenManagerTest, OrientationEnabledQueriesTheMadeManager)
{
    // Uses the global manager, which IsOrientationEnabled asks, and not the fixture's own screen
    // object.
    InitScreenManager();
    GetScreenManager().SetOrientationEnabled(OrientationBit(kLandscapeLeft), true);
    EXPECT_TRUE(IsOrientationEnabled(kLandscapeLeft));
    EXPECT_FALSE(IsOrientationEnabled(kPortrait));
    // Numbers outside the orientations, here 0 and 9, answer false, and so does a query after the
    // manager is released.
    EXPECT_FALSE(IsOrientationEnabled(0));
    EXPECT_FALSE(IsOrientationEnabled(9));
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_FALSE(IsOrientationEnabled(kLandscapeLeft));
}

TEST_F(ScreenManagerTest, OnlyTheShellSetsTheCurrentOrientation)
{
    UpdateScreenFromView(320, 480, kPortrait);
    CapturedLog log;
    // The setter only logs; the orientation stays at what UpdateScreenFromView stored.
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(log.Console(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
}

int s_CameraUpdates = 0;

TEST_F(ScreenManagerTest, ANewSurfaceSizeReachesTheCameras)
{
    // Set before the callback is installed, so this change is not counted and the later one alone
    // makes the count 1.
    SetScreenSize(100, 50);
    SetCameraAspectUpdate([] { ++s_CameraUpdates; });
    SetScreenSize(1136, 640);
    SetCameraAspectUpdate(nullptr);
    EXPECT_EQ(s_CameraUpdates, 1);
    EXPECT_EQ(screen.GetDisplayRect(0), Rectf(0, 0, 1136, 640));
    EXPECT_EQ(screen.GetDisplayRect(1), Rectf(0, 0, 0, 0)) << "no second display is connected";
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
}

TEST_F(ScreenManagerTest, TheBlitTextureIsMadeOnceAndHidden)
{
    Object* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    // The second call must answer the same object and not make another.
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(static_cast<LowerResBlitTexture*>(texture)->awakeMode, 4);
    // The runtime type comes from the class table's row, so it derives from Texture although the
    // C++ class above derives from NamedObject.
    EXPECT_TRUE(texture->IsDerivedFrom(&NativeType::Texture));
}

TEST_F(ScreenManagerTest, ReleasingTheCursorLockUnlocksIt)
{
    // Disallowing the lock must also leave the lock state at 0 and the cursor shown.
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_EQ(screen.GetLockState(), 0);
}
}
