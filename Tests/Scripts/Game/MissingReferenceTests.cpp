#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Tests/Scripts/Game/GameSceneTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
class MissingReferences : public GameSceneTest
{
};

// A reference a level's data left missing (a script whose object is gone,
// an object of another class read as none) is what a script calls through:
// the call raises NullReferenceException, whose stack names the script
// method, and nothing past the missing reference runs.
TEST_F(MissingReferences, ACallThroughAMissingReferenceRaisesWithTheScriptsStack)
{
    enum Lost
    {
        kIntroSound,
        kPlayerSound,
        kGunPlayer,
    };
    struct Case
    {
        const char* what;
        Lost lost;
        const char* frame;
    };
    const Case cases[] = {
        {"the level intro's sound player", kIntroSound, "at LevelIntro.Start()"},
        {"the gun's player's sound player", kPlayerSound, "at Gun.Fire()"},
        {"the gun's player", kGunPlayer, "at Gun.Fire()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BuildScene();
        Frames(1);
        player->frozen = false; // a frozen ship's gun does not fire
        if (c.lost == kIntroSound)
            intro->soundPlayer = nullptr;
        else if (c.lost == kPlayerSound)
            player->soundPlayer = nullptr;
        else
            gun->player = nullptr;
        const CaughtScriptingException caught = CatchScriptingException([&] {
            if (c.lost == kIntroSound)
                LevelIntro_Start(intro);
            else
                Gun_Fire(gun);
        });
        EXPECT_EQ(caught.className, "System.NullReferenceException");
        ASSERT_TRUE(caught.Raised());
        VurdelString* trace = vurdel_exception_get_stack_trace(reinterpret_cast<VurdelException*>(caught.exception));
        ASSERT_NE(trace, nullptr);
        EXPECT_NE(vurdel::ToUTF8(trace).find(c.frame), std::string::npos) << vurdel::ToUTF8(trace);
        TearDown();
    }
}

TEST_F(MissingReferences, TheLevelIntroStopsAtTheMissingSoundPlayerBeforeReadingItsTitles)
{
    BuildScene();
    Frames(1);
    intro->soundPlayer = nullptr;
    intro->nameColor = Color_t{0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_TRUE(CatchScriptingException([&] { LevelIntro_Start(intro); }).Raised());
    // The colour read after the sound would have played is untouched.
    EXPECT_EQ(intro->nameColor.r, 0.25f);
    EXPECT_EQ(intro->nameColor.b, 0.75f);
}
}
