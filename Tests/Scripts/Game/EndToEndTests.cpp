#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/ScoreState.h"
#include "Tests/Scripts/Game/GameSceneTest.h"

using namespace KestuEngine;

namespace
{
// The player's input: a key pressed or released at a frame of the run.
struct KeyEvent
{
    int frame;
    const char* key;
    bool down;
};

// Level 1's play begins at frame 200: a shot every 15 frames until level
// 2's play has begun (frame 963), a pause in which its enemy comes, a short
// thrust, then shots again; in frame order.
std::vector<KeyEvent> ScriptedInput()
{
    std::vector<KeyEvent> events;
    const auto shoot = [&](int from, int to) {
        for (int frame = from; frame < to; frame += 15)
        {
            events.push_back({frame, "mouse 0", true});
            events.push_back({frame + 1, "mouse 0", false});
        }
    };
    shoot(210, 960);
    events.push_back({1200, "x", true});
    events.push_back({1203, "x", false});
    shoot(1300, 2200);
    return events;
}

class EndToEnd : public GameSceneTest
{
protected:
    static GameSceneSetup SmallSquare()
    {
        GameSceneSetup wanted;
        wanted.multipliers = {1, 1, 1};
        wanted.baseExtent = 2.0f;
        wanted.sizeByLevel = {0.0f, 1.0f, 1.0f, 1.0f};
        wanted.pieceSpeed = 2.0f;
        wanted.pieceHitRadius = 3.5f;  // every piece of the square lies on the line of fire
        wanted.playerPosition = Vector3f(0.0f, -30.0f, 0.0f);
        return wanted;
    }

    // The game's state whenever any of it changed, and every log line, by frame.
    std::vector<std::string> Play(int frames)
    {
        log.Clear();
        BuildScene(SmallSquare());
        const std::vector<KeyEvent> input = ScriptedInput();
        std::vector<std::string> trace;
        std::string last;
        size_t logged = 0;
        size_t next = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            for (; next < input.size() && input[next].frame == frame; ++next)
                SetKey(input[next].key, input[next].down);
            Frames(1);
            const GameState_t::Statics& game = StaticsOf<GameState_t>();
            const ScoreState_t::Statics& score = StaticsOf<ScoreState_t>();
            std::ostringstream state;
            state << "level " << game.Level << " over " << rounds->roundOver << " intro " << rounds->introPlaying << " complete "
                  << rounds->levelCompleteTitle << " tally " << rounds->accuracyTally << rounds->bonusTally << " score " << score.Score << " x"
                  << score.Multiplier << " lives " << score.Lives << " shots " << game.ShotsFired << " accuracy " << game.Accuracy << " count "
                  << ShownText(countText) << " enemy " << (Object_op_Implicit(spawner) && spawner->enemySpawned) << " world " << arena->velocity.y << " frozen " << player->frozen;
            if (state.str() != last)
            {
                last = state.str();
                trace.push_back(std::to_string(frame) + ": " + last);
            }
            for (; logged < log.Entries().size(); ++logged)
                trace.push_back(std::to_string(frame) + ": log " + log.Entries()[logged].message);
        }
        return trace;
    }
};

TEST_F(EndToEnd, AScriptedRunPlaysLevelOneIntoLevelTwoAndRepeatsExactly)
{
    const std::vector<std::string> first = Play(2200);
    const GameState_t::Statics& game = StaticsOf<GameState_t>();
    const int32_t score = StaticsOf<ScoreState_t>().Score;
    EXPECT_GE(game.Level, 2);
    EXPECT_GT(score, 30) << "three parts of level 1 broken, and its tally";
    // A state line of the level with the text in it.
    const auto seen = [&](const char* level, const char* text) {
        for (const std::string& line : first)
            if (line.find(level) != std::string::npos && line.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(seen("level 2 over 0 intro 0", "")) << "level 2 in play";
    EXPECT_TRUE(seen("level 2 over 0", "enemy 1")) << "its enemy came";
    EXPECT_FALSE(seen("level 1 over", "enemy 1")) << "none in level 1";
    TearDown();

    const std::vector<std::string> second = Play(2200);
    EXPECT_EQ(StaticsOf<ScoreState_t>().Score, score);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "line " << i;
}
}
