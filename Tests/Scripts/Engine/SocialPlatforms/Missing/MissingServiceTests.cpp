/*
 * Runs a sign-in against a game service configured as missing and checks that the refusal comes
 * back inside the call itself. The fixture sets the option, and the test goes through the platform
 * and then the local user, reading the answers from the shared heard list.
 */
#include <string>
#include <vector>

#include "PlatformLayer/GameKit/GameService.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Tests/Scripts/Engine/SocialPlatforms/Support/SocialTest.h"

using namespace KestuEngine;

namespace
{
class SocialWithoutService : public SocialTest
{
protected:
    SocialWithoutService() { UseDocument("", true); }
};

TEST_F(SocialWithoutService, TheSignInAnswersWithinTheCallThatTheServiceIsNotSupported)
{
    ASSERT_FALSE(GetGameCenterBridge().supported);
    auto* platform = static_cast<GameCenterPlatform_t*>(ActivePlatform_get_Instance());
    LocalUser_t* user = GameCenterPlatform_get_localUser(platform);
    // No drain or frame follows, so an answer put off to a later frame would leave the heard list
    // empty here.
    GameCenterPlatform_AuthenticateWithError(platform, user, BoolTextCallback("answer"));
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"answer(false, \"GameCenter is not supported\")"});
    EXPECT_FALSE(user->m_Authenticated);

    // The one-argument form hears the flag alone.
    Heard().clear();
    LocalUser_Authenticate(user, BoolCallback("plain"));
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"plain(false)"});
    EXPECT_EQ(GetPendingGameCenterCallbackCount(), 0u);
}
}
