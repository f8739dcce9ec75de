/*
 * Follows a sign-in from the bridge's Authenticate to the single script callback, in the variants
 * that the service can be switched to: direct, through a sign-in view, and through the older
 * completion-based call. In all three the result waits until the player's photo request has been
 * answered, and is then delivered by a frame on the main thread. The tests use Drain to release
 * service completions and RunFrame to deliver what was queued, and check in between that nothing
 * arrives early. The last test reads the player's properties with nobody signed in.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/GameKit/GKPlayer.h"
#include "PlatformLayer/GameKit/GameKit.h"
#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"
#include "Tests/Support/Images/TestPNG.h"

namespace
{
const Texture2D* TextureOf(ScriptingObjectPtr image)
{
    // The cast is unchecked, so the caller must pass the script object of a texture.
    return static_cast<const Texture2D*>(ScriptingObjectGetCachedPtr(image));
}

class Authentication : public GameCenterTest
{
protected:
    Authentication()
    {
        // These switches belong to the service and not to the fixture, so they outlast a test.
        // Setting them here protects a test from one that failed before it could restore them.
        SignOutGameServicePlayer();
        SetGameServiceSignInNeeded(false);
        SetGameServiceOlderGenerationOnly(false);
    }
};

TEST_F(Authentication, TheResultIsQueuedAfterThePhotoAndASecondRequestAnswersAtOnceWithoutReloadingIt)
{
    TemporaryFolder::WriteFile(folder.Join("ann.png"), MakeTestPNG(5, 4, 0x00ff00ff));
    UseDocument(R"({"localPlayer": {"playerID": "G:1", "alias": "Ann", "photo": "ann.png"}})");
    GameCenterBridge& bridge = GetGameCenterBridge();
    ASSERT_TRUE(bridge.supported);
    bridge.Authenticate();
    EXPECT_TRUE(Calls().empty());
    // The sign-in itself finished inside Authenticate, so the photo is the one completion left.
    // The result is queued when it arrives, which is why the script still has no call until the
    // frame runs.
    EXPECT_EQ(Drain(), 1);  // the photo
    EXPECT_TRUE(Calls().empty());
    RunFrame();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"AuthenticateCallbackWrapper(1, null)"});
    EXPECT_EQ(Calls()[0].thread, MainThreadName());
    EXPECT_EQ(bridge.GetUserName(), "Ann");
    EXPECT_EQ(bridge.GetUserID(), "G:1");
    const Texture2D* photo = TextureOf(bridge.GetUserImage());
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetDataWidth(), 5);
    EXPECT_EQ(photo->GetDataHeight(), 4);
    // While signed in, the same script object is returned each time. The signed-out case in the
    // last test gets a new one per call.
    EXPECT_EQ(bridge.GetUserImage(), bridge.GetUserImage());

    ClearCalls();
    const int frame = Frame();
    bridge.Authenticate();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"AuthenticateCallbackWrapper(1, null)"});
    // The second answer is given inside the call, in the same frame, with nothing left to drain
    // and nothing queued.
    EXPECT_EQ(Calls()[0].frame, frame);
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(GetPendingGameCenterCallbackCount(), 0u);
    // The framework was asked for once in this binary's life.
    EXPECT_EQ(GameKitBundleRequestCount(), 1);
}

TEST_F(Authentication, ASignInViewTakesTheFocusUntilItIsFinishedAndOnlyThenIsTheResultQueued)
{
    SetGameServiceSignInNeeded(true);
    SetPlayerFocus(true);
    GameCenterBridge& bridge = GetGameCenterBridge();
    bridge.Authenticate();
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    EXPECT_FALSE(GetPlayerFocus());
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(RunFramesUntilIdle(), 0);
    EXPECT_TRUE(Calls().empty());

    // Finishing the view completes the sign-in: focus returns and the player counts as
    // authenticated, but the result still waits for the photo request.
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
    EXPECT_TRUE(GetPlayerFocus());
    EXPECT_TRUE(bridge.IsAuthenticated());
    // A completion is due even though this player has no photo, because the result waits for the
    // service's answer and not for an image.
    EXPECT_EQ(Drain(), 1);
    RunFrame();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"AuthenticateCallbackWrapper(1, null)"});
    // A player without a photo gets the placeholder.
    const Texture2D* image = TextureOf(bridge.GetUserImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDataWidth(), 76);
}

TEST_F(Authentication, TheOlderGenerationSignsInThroughItsCompletion)
{
    SetGameServiceOlderGenerationOnly(true);
    GameCenterBridge& bridge = GetGameCenterBridge();
    bridge.Authenticate();
    EXPECT_FALSE(bridge.IsAuthenticated());
    // The photo is requested when the sign-in completes, so the second completion appears while
    // the first is being drained. Drain must go on until none is left to reach 2.
    EXPECT_EQ(Drain(), 2);  // sign-in, then the photo
    EXPECT_EQ(RunFramesUntilIdle(), 1);
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"AuthenticateCallbackWrapper(1, null)"});
    SetGameServiceOlderGenerationOnly(false);
}

TEST_F(Authentication, NamesAreEmptyWhenTheServiceHasNoneAndTheSignedOutImageIsANewPlaceholderEachTime)
{
    UseDocument(R"({"localPlayer": {"underage": true}})");
    GameCenterBridge& bridge = GetGameCenterBridge();
    // Nobody has signed in here, yet the underage flag is still read from the document.
    EXPECT_EQ(bridge.GetUserName(), "");
    EXPECT_EQ(bridge.GetUserID(), "");
    EXPECT_TRUE(bridge.IsUnderage());
    ScriptingObjectPtr first = bridge.GetUserImage();
    ScriptingObjectPtr second = bridge.GetUserImage();
    EXPECT_NE(first, second);
    for (ScriptingObjectPtr image : {first, second})
    {
        const Texture2D* texture = TextureOf(image);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 76);
        EXPECT_EQ(texture->GetDataHeight(), 76);
        EXPECT_EQ(texture->GetTextureFormat(), 5);
        EXPECT_EQ(texture->GetMipmapCount(), 1);
    }
}
}
