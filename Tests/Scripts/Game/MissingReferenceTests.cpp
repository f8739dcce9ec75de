#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/SoundPlayer.h"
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

// How a script's held reference behaves for each state of its object: going
// through a missing one raises NullReferenceException, a destroyed script
// object is still there to go through (its engine side is gone, so engine
// equality calls it null), and no comparison with null ever raises.
TEST_F(MissingReferences, AHeldReferenceRaisesOnlyWhenGoneThroughWhileMissing)
{
    enum Held
    {
        kNullField,
        kDestroyedObject,
        kValidObject,
        kMissingComponent,
        kNullArrayElement,
    };
    struct Case
    {
        const char* what;
        Held held;
        bool goingThroughRaises;
        bool isNullReference;
        bool engineEqualsNull;
    };
    const Case cases[] = {
        {"a null field", kNullField, true, true, true},
        {"a field naming a destroyed object", kDestroyedObject, false, false, true},
        {"a field naming a live object", kValidObject, false, false, false},
        {"GetComponent of a missing component", kMissingComponent, true, true, true},
        {"a null element of a reference array", kNullArrayElement, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BuildScene();
        Frames(1);
        const auto held = [&]() -> vurdel::Ref<SoundPlayer_t> {
            switch (c.held)
            {
            case kMissingComponent:
                return GameObject_GetComponent_T<SoundPlayer_t>(Component_get_gameObject(player));
            case kNullArrayElement:
                vurdel::ArrayAt<AudioClip_t*>(sound->clips, 0) = nullptr;
                return nullptr;
            default:
                return intro->soundPlayer;
            }
        };
        if (c.held == kNullField)
            intro->soundPlayer = nullptr;
        else if (c.held == kDestroyedObject)
            Object_DestroyImmediate1(sound);

        bool isNull = false;
        bool engineNull = false;
        const CaughtScriptingException compared = CatchScriptingException([&] {
            isNull = held() == nullptr;
            engineNull = Object_op_Equality(held(), nullptr) && !Object_op_Implicit(held());
        });
        EXPECT_FALSE(compared.Raised()) << compared.className;
        EXPECT_EQ(isNull, c.isNullReference);
        EXPECT_EQ(engineNull, c.engineEqualsNull);

        float readThrough = 0.0f;
        const CaughtScriptingException wentThrough = CatchScriptingException([&] {
            if (c.held == kNullArrayElement)
                readThrough = vurdel::ArrayAt<AudioClip_t*>(sound->clips, 0)->m_NativePtr != nullptr ? 1.0f : 0.0f;
            else
                readThrough = held()->fadeDelay;
        });
        EXPECT_EQ(wentThrough.Raised(), c.goingThroughRaises);
        if (c.goingThroughRaises)
        {
            EXPECT_EQ(wentThrough.className, "System.NullReferenceException");
            EXPECT_EQ(wentThrough.message, "Object reference not set to an instance of an object.");
        }
        TearDown();
    }
}

// A call on a missing receiver raises in the caller, before the callee's
// frame opens: the stack ends in the script that held the reference.
TEST_F(MissingReferences, ACallOnAMissingReceiverRaisesBeforeTheCalleeRuns)
{
    BuildScene();
    Frames(1);
    const CaughtScriptingException caught = CatchScriptingException([&] { SoundPlayer_Play(intro->soundPlayer = nullptr, 0, 1.0f); });
    ASSERT_TRUE(caught.Raised());
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    VurdelString* trace = vurdel_exception_get_stack_trace(reinterpret_cast<VurdelException*>(caught.exception));
    const std::string text = trace != nullptr ? vurdel::ToUTF8(trace) : std::string();
    EXPECT_EQ(text.find("SoundPlayer.Play"), std::string::npos) << text;
}
}
