/*
 * Runs the bridge with the game service absent and checks that requests end quietly:
 * authentication reports failure within the call, the others do nothing, and the properties read
 * as empty. The fixture has to configure the service before a test first asks for the bridge,
 * since the bridge finds out at creation whether the service is supported and keeps that answer.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/GameKit/GameKit.h"
#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Platform/GameCenter/GameCenterAchievements.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScores.h"
#include "Runtime/Platform/GameCenter/GameCenterUsers.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"

namespace
{
// The bridge of this binary is made while the service is missing.
class MissingService : public GameCenterTest
{
protected:
    MissingService()
    {
        GameServiceOptions options;
        options.missing = true;
        // With completions held, a request that did reach the service would show up in Drain, so
        // the 0 expected there proves that none was made.
        options.holdCompletions = true;
        ConfigureGameService(options);
    }
};

TEST_F(MissingService, AuthenticationFailsWithinTheCallAndTheServiceIsAskedForOnce)
{
    GameCenterBridge& bridge = GetGameCenterBridge();
    EXPECT_FALSE(bridge.supported);
    bridge.Authenticate();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"AuthenticateCallbackWrapper(0, \"GameCenter is not supported\")"});
    EXPECT_EQ(Calls()[0].frame, Frame());
    // Authentication fails again in the same way, while the requests after it stay silent: their
    // callbacks are never called. That is why the total at the end is 2, one call per
    // Authenticate.
    bridge.Authenticate();
    GameCenterReportScore(10, "lb.main", NewCallback(1));
    GameCenterLoadAchievements(NewCallback(2));
    GameCenterLoadUsers(NewStringArray({"G:2"}), NewCallback(3));
    bridge.LoadFriends(NewCallback(4));
    GameCenterShowLeaderboardUI();
    // Once in this binary's life, however often the bridge is used.
    EXPECT_EQ(GameKitBundleRequestCount(), 1);
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(RunFramesUntilIdle(), 0);
    EXPECT_EQ(UIViewController::presentedCount(), 0);
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(MissingService, ThePropertiesReadEmptyAndTheImageIsAPlaceholder)
{
    GameCenterBridge& bridge = GetGameCenterBridge();
    EXPECT_FALSE(bridge.IsAuthenticated());
    EXPECT_FALSE(bridge.IsUnderage());
    EXPECT_EQ(bridge.GetUserName(), "");
    EXPECT_EQ(bridge.GetUserID(), "");
    // The image is a real texture and not null, so a script that draws it needs no special case
    // for a missing service.
    const Texture2D* image = static_cast<const Texture2D*>(ScriptingObjectGetCachedPtr(bridge.GetUserImage()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDataWidth(), 76);
    EXPECT_EQ(image->GetDataHeight(), 76);
}
}
