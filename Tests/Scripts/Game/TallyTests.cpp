/*
 * Plays level 1 to its end and checks the score tallies, the step to level 2 and the music's fade.
 * EndLevelOne plants counts in the game's and the score's static state, empties the spawner and
 * runs until the accuracy tally starts. The cases then go on with RunUntil, often sampling state
 * inside its predicate to record a tally tick by tick. The counts have to be planted after play
 * has begun and before the level ends, since the tallies are computed from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/ScoreState.h"
#include "Tests/Scripts/Game/GameSceneTest.h"

using namespace KestuEngine;

namespace
{
class Tallies : public GameSceneTest
{
protected:
    GameState_t::Statics& Game() { return StaticsOf<GameState_t>(); }
    ScoreState_t::Statics& Score() { return StaticsOf<ScoreState_t>(); }

    // Level 1 in play ends with these counts; runs until the accuracy tally starts.
    void EndLevelOne(float targets, float shots, int32_t multiplier, int32_t pickups)
    {
        BuildScene();
        ASSERT_TRUE(PlayBegun());
        Game().TargetCount = targets;
        Game().ShotsFired = shots;
        Game().PickupCount = pickups;
        Score().Multiplier = multiplier;
        // This is the spawner's own count, not the TargetCount set above: at zero the level ends
        // and the tallies start. TargetCount goes into the accuracy.
        spawner->targetCount = 0;
        ASSERT_TRUE(RunUntil([&] { return rounds->accuracyTally; }, 10.0));
    }
};

TEST_F(Tallies, AnAccuracyOf67AtMultiplier3TakesThirtyThreeTicksOf75Points)
{
    // 2 targets in 3 shots is 66.7%, rounded to 67. A tick takes 2 off and pays 25 points times
    // the multiplier, here 75. After 32 ticks 3 is left; the 33rd would reach 1 and goes to 0
    // instead.
    EndLevelOne(2, 3, 3, 0);
    EXPECT_EQ(TextOf(intro->accuracyText), "Accuracy 67%");
    EXPECT_EQ(TextOf(intro->multiplierText), "Multiplier x3");
    EXPECT_TRUE(Shown(intro->multiplierText));
    std::vector<float> accuracies;
    std::vector<int32_t> scores;
    const int32_t scoreBefore = Score().Score;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Only changes are recorded, so frames between two ticks add no entry, and accuracies
            // and scores stay in step by index. The change is stored before the end is tested, so
            // the last 0 is kept even if the tally finishes in that same frame.
            if (accuracies.empty() || accuracies.back() != Game().Accuracy)
            {
                accuracies.push_back(Game().Accuracy);
                scores.push_back(Score().Score);
            }
            return intro->tickTime == -1.0f;
        },
        10.0));
    ASSERT_GE(accuracies.size(), 3u);
    EXPECT_EQ(accuracies.front(), 67.0f);
    EXPECT_EQ(accuracies[1], 65.0f);
    EXPECT_EQ(accuracies.back(), 0.0f) << "the tick that reaches 1 ends at 0";
    EXPECT_EQ(accuracies.size(), 34u) << "67 and its 33 ticks";
    EXPECT_EQ(Score().Score - scoreBefore, 33 * 75);
    EXPECT_EQ(scores[1] - scores[0], 75);
    EXPECT_EQ(TextOf(intro->accuracyText), "Accuracy 0%");
}

TEST_F(Tallies, WithoutPickupsTheNextLevelFollowsTheAccuracyTallyWithAShortFadeDelay)
{
    EndLevelOne(6, 6, 1, 0);
    // With no pickups to count the music's delay is cut to 2 s; the music case below, which has a
    // pickup, sees the full 7 s.
    EXPECT_FLOAT_EQ(sound->fadeDelay, 2.0f);
    EXPECT_FALSE(Shown(intro->multiplierText)) << "a multiplier of 1 is not shown";
    bool pickupTally = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Latched, so a pickup tally that began and ended before the intro would still be
            // noticed.
            pickupTally = pickupTally || rounds->bonusTally;
            return rounds->introPlaying;
        },
        15.0));
    EXPECT_FALSE(pickupTally);
    EXPECT_EQ(Game().Level, 2);
    EXPECT_EQ(TextOf(intro->levelTitle), "Level 2");
    EXPECT_EQ(TextOf(intro->levelName), "Second Wind");
    // The six shots of level 1 do not carry over into the next level's accuracy.
    EXPECT_EQ(Game().ShotsFired, 0.0f);
    EXPECT_FALSE(Shown(intro->accuracyText));
    EXPECT_TRUE(PlayBegun());
}

TEST_F(Tallies, EachPickupTickAddsAHundredTimesTheMultiplierUntilNoneIsLeft)
{
    // No shots gives an accuracy of 0, so the first tally is short. The 3 pickups at multiplier 2
    // are then worth 200 points each.
    EndLevelOne(2, 0, 2, 3);
    ASSERT_TRUE(RunUntil([&] { return rounds->bonusTally; }, 10.0));
    // The pickup tally reuses the label that showed the accuracy.
    EXPECT_EQ(TextOf(intro->accuracyText), "Pickups 3");
    const int32_t scoreBefore = Score().Score;
    std::vector<int32_t> counts{Game().PickupCount};
    ASSERT_TRUE(RunUntil(
        [&] {
            if (counts.back() != Game().PickupCount)
            {
                counts.push_back(Game().PickupCount);
                // The list starts with the untouched 3, so its size less one is the number of
                // ticks: {3, 2} means one tick and 200 points.
                EXPECT_EQ(Score().Score - scoreBefore, 200 * static_cast<int32_t>(counts.size() - 1));
                EXPECT_EQ(ShownText(pickupText), std::to_string(Game().PickupCount));
            }
            return !rounds->bonusTally;
        },
        10.0));
    EXPECT_EQ(counts, (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(Score().Score - scoreBefore, 3 * 200);
    EXPECT_TRUE(rounds->introPlaying) << "the next level's intro";
    EXPECT_EQ(Game().Level, 2);
}

TEST_F(Tallies, NoShotFiredGivesAnAccuracyOfZeroAndTheTallyStillEnds)
{
    // 6 targets over 0 shots has no quotient; the game shows 0% instead.
    EndLevelOne(6, 0, 1, 0);
    EXPECT_EQ(TextOf(intro->accuracyText), "Accuracy 0%");
    const int32_t scoreBefore = Score().Score;
    ASSERT_TRUE(RunUntil([&] { return rounds->introPlaying; }, 15.0));
    // A tick is paid even when there is nothing to count down: 25 points times the multiplier of
    // 1.
    EXPECT_EQ(Score().Score - scoreBefore, 25) << "one tick from 0";
}
}

namespace
{
TEST_F(Tallies, TheMusicFadesOutFromASecondBeforeItsDelayAndComesBackForTheNextLevel)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    // Starts from a known full volume, so that both the hold and the fade can be measured against
    // 1.
    AudioSource_set_volume(sound->musicSource, 1.0f);
    Game().PickupCount = 1;  // the full delay: no shortening by the tally
    spawner->targetCount = 0;
    Frames(1);
    ASSERT_TRUE(sound->musicFadePending);
    const auto volume = [&] { return AudioSource_get_volume(sound->musicSource); };
    // Two frames short of 6 s leaves slightly more than 1 s of the 7 s delay, the last moments
    // before the fade may begin.
    RunFor(6.0 - kFrameStep * 2);
    EXPECT_EQ(volume(), 1.0f) << "held until the delay is below 1 s";
    // Nearly a second of fading at half a volume per second leaves about 0.5, well between the two
    // bounds.
    RunFor(1.0);
    EXPECT_LT(volume(), 1.0f);
    EXPECT_GT(volume(), 0.0f);
    // Half a volume per second: silent 2 s later, then stopped and reset.
    ASSERT_TRUE(RunUntil([&] { return !sound->musicFadePending; }, 2.1));
    EXPECT_EQ(volume(), 1.0f);
    EXPECT_FLOAT_EQ(sound->fadeDelay, 7.0f);
}
}
