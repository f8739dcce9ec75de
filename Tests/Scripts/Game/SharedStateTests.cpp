/*
 * Checks the pieces that other game scripts lean on: the table of string literals, the captions
 * built from them, the arena's starting size and the sound player. Scripts are added to bare
 * objects in an otherwise empty world, given their fields, and then started by the first frame.
 * Fields that a script's start reads must be set before that frame. Errors are tested by calling
 * the script's method directly inside CatchScriptingException.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Audio/AudioSource.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Tests/Scripts/Game/GameWorldTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
struct TableRow
{
    const char* id;
    const char* text;
};
// Includes the literal list with a macro that turns each entry into a row of its id and text. The
// rows keep the order of the list, and the test casts a row's index to GameLiteral, so the
// enumerators have to follow that same order.
constexpr TableRow kTable[] = {
#define GAME_LITERAL(id, text) {#id, text},
#include "Scripts/Game/GameLiterals.inc"
#undef GAME_LITERAL
};

class SharedState : public GameWorldTest
{
protected:
    SoundPlayer_t* MakeSoundPlayer()
    {
        GameObject& owner = MakeAt("SoundPlayer");
        auto* player = Add<SoundPlayer_t>(owner, "SoundPlayer");
        player->effectsSource = AddEngine<AudioSource_t>(MakeAt("Effects"), "AudioSource");
        player->musicSource = AddEngine<AudioSource_t>(MakeAt("Music"), "AudioSource");
        AudioClip_t* clip = MakeClip();
        // One clip fills all the slots. The tests look at the range of the index and not at which
        // clip is played.
        player->clips = ArrayOf(vurdel::ClassOf<AudioClip_t>(), std::vector<VurdelObject*>(kSoundClipCount, clip));
        return player;
    }
};

TEST_F(SharedState, EveryLiteralOfTheTableIsItsMetadataConstant)
{
    std::set<std::string> ids;
    for (size_t i = 0; i < std::size(kTable); ++i)
    {
        // insert reports false for an id already in the set, which is how a duplicate shows.
        EXPECT_TRUE(ids.insert(kTable[i].id).second) << "duplicate id " << kTable[i].id;
        EXPECT_EQ(vurdel::ToUTF8(Literal(static_cast<GameLiteral>(i))), kTable[i].text) << kTable[i].id;
    }
    // Compares the string pointers and not the text: the second read must return the very same
    // object.
    EXPECT_EQ(Literal(GameLiteral::BulletTag), Literal(GameLiteral::BulletTag)) << "read once and shared";
}

TEST_F(SharedState, CaptionsAppendTheValueAsItsToStringWritesIt)
{
    // A whole float is written without a decimal part, so 20.0 gives "20", and a negative number
    // keeps its sign.
    const struct
    {
        VurdelString* made;
        const char* expected;
    } cases[] = {
        {Caption(GameLiteral::CountCaption, 12), "Parts: 12"},
        {Caption(GameLiteral::CountCaption, -3), "Parts: -3"},
        {Caption(GameLiteral::ArenaExtentLog, 13.5f), "Arena extent 13.5"},
        {Caption(GameLiteral::ArenaExtentLog, 20.0f), "Arena extent 20"},
        {IntText(0), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vurdel::ToUTF8(c.made), c.expected);
}

TEST_F(SharedState, TheArenaStartsAtTheLevelsSizeAndLogsIt)
{
    // The level has to be in place before the arena starts, because it picks the entry of
    // sizeByLevel: 10 + 3.5 = 13.5 for index 2.
    StaticsOf<GameState_t>().Level = 2;
    auto* arena = Add<Arena_t>(MakeAt("Arena"), "Arena");
    arena->baseExtent = 10.0f;
    arena->sizeByLevel = FloatArray({0.0f, 6.0f, 3.5f});
    Frames(1);
    EXPECT_FLOAT_EQ(arena->extent, 13.5f);
    EXPECT_EQ(log.CountContaining("Arena extent 13.5 for level 2"), 1u) << log.Console();
}

TEST_F(SharedState, TheArenaOfALevelWithoutSizeRaisesTheIndexError)
{
    StaticsOf<GameState_t>().Level = 3;
    auto* arena = Add<Arena_t>(MakeAt("Arena"), "Arena");
    // Two entries cover levels 0 and 1, so level 3 reads past the end.
    arena->sizeByLevel = FloatArray({0.0f, 6.0f});
    EXPECT_EQ(CatchScriptingException([&] { Arena_Start(arena); }).className, "System.IndexOutOfRangeException");
}

TEST_F(SharedState, TheSoundFadesInToItsTargetsFromStart)
{
    SoundPlayer_t* player = MakeSoundPlayer();
    EXPECT_FLOAT_EQ(player->musicTarget, 0.85f);
    EXPECT_FLOAT_EQ(player->effectsTarget, 1.0f);
    Frames(1);  // Start: both silent, then the first frame's rise
    const auto volume = [](AudioSource_t* source) { return AudioSource_get_volume(source); };
    // With the first frame this stops at 0.48 s, just short of the 0.5 s the effects take to rise
    // to 1. Two more frames pass it.
    RunFor(0.5 - kFrameStep * 2);
    EXPECT_LT(volume(player->effectsSource), 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(volume(player->effectsSource), 1.0f);
    EXPECT_FALSE(player->effectsFadeIn);
    // The time now comes to 1.68 s, when the music is just under its target: it rises by 0.5 per
    // second and reaches 0.85 after 1.7 s.
    RunFor(1.7 - 0.5 - kFrameStep * 2);
    EXPECT_LT(volume(player->musicSource), 0.85f);
    Frames(2);
    EXPECT_FLOAT_EQ(volume(player->musicSource), 0.85f);
    EXPECT_FALSE(player->musicFadeIn);
    // A fade that kept running would climb past the target in these frames.
    Frames(10);
    EXPECT_FLOAT_EQ(volume(player->musicSource), 0.85f) << "the fade ended on its target";
}

TEST_F(SharedState, PlayTakesTheTwentySixClipsAndRefusesAnIndexPastThem)
{
    SoundPlayer_t* player = MakeSoundPlayer();
    // Takes both ends of the range and one index between them; the loop below takes the nearest
    // values outside, -1 and the count itself.
    for (int32_t index : {0, static_cast<int32_t>(kSoundEnemyShot), kSoundClipCount - 1})
        EXPECT_EQ(CatchScriptingException([&] { SoundPlayer_Play(player, index, 0.5f); }).className, "") << index;
    for (int32_t index : {-1, kSoundClipCount})
        EXPECT_EQ(CatchScriptingException([&] { SoundPlayer_Play(player, index, 1.0f); }).className, "System.IndexOutOfRangeException") << index;
}

TEST_F(SharedState, ResetFadeDelayWaitsSevenSeconds)
{
    SoundPlayer_t* player = MakeSoundPlayer();
    SoundPlayer_ResetFadeDelay(player);
    // No frame has run since the call, so the delay is still whole.
    EXPECT_FLOAT_EQ(player->fadeDelay, 7.0f);
}
}
