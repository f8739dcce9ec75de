#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The test data written, then the test player run on it for the frames, each
// 0.02 s of game time; a failed data write is the run's status and output.
ChildProcessResult RunScriptPlayer(const char* frames)
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), logs.Join("content.log"));
    if (content.status != 0)
        return content;
    return RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", frames, "--frame-step", "0.02"}, logs.Join("player.log"));
}

TEST(ScriptObjectsInPlayer, TheWaitersListenersRunInOrderAndItsCoroutineWaitsHalfASecondOfGameTime)
{
    // 60 frames are 1.2 s of game time.
    const ChildProcessResult player = RunScriptPlayer("60");
    EXPECT_EQ(player.status, 0) << player.output;
    const std::vector<std::string> steps = OutputLinesWith(player.output, "waiter: ");
    const std::vector<std::string> listeners = OutputLinesWith(player.output, "listener: ");
    EXPECT_EQ(listeners, (std::vector<std::string>{"listener: Hello", "listener: Number 3"})) << player.output;
    ASSERT_EQ(steps.size(), 3u) << player.output;
    EXPECT_EQ(steps[0], "waiter: start");
    EXPECT_EQ(steps[1], "waiter: waiting from 0.000");
    const std::string resumed = "waiter: resumed after ";
    ASSERT_EQ(steps[2].compare(0, resumed.size(), resumed), 0) << steps[2];
    const double waited = std::strtod(steps[2].c_str() + resumed.size(), nullptr);
    // Due 0.5 s on from the frame it started in, counted by whole frames.
    EXPECT_GE(waited, 0.5) << steps[2];
    EXPECT_LE(waited, 0.56) << steps[2];
    // The listeners run inside Start, after the coroutine's first step.
    EXPECT_LT(player.output.find("waiter: waiting from"), player.output.find("listener: Hello"));
    EXPECT_LT(player.output.find("listener: Number 3"), player.output.find(resumed));
}

TEST(ScriptObjectsInPlayer, AnExceptionInUpdateIsLoggedOnceWithTheScriptFramesItPassedThroughAndTheirFiles)
{
    const ChildProcessResult player = RunScriptPlayer("5");
    EXPECT_EQ(player.status, 0) << player.output;

    // The Thrower raises in its first Update only.
    const std::vector<std::string> entries = OutputLinesWith(player.output, "System.InvalidOperationException: thrower: out of shots");
    ASSERT_EQ(entries.size(), 1u) << player.output;
    const size_t entry = player.output.find(entries[0]);
    const size_t end = player.output.find("\n\n", entry);
    const std::string block = player.output.substr(entry, end - entry);
    // Innermost first: class, method and parameter types of each frame.
    const size_t fire = block.find("EndToEnd.Thrower.Fire(System.Int32,KestuEngine.Vector3)");
    const size_t update = block.find("EndToEnd.Thrower.Update()");
    ASSERT_NE(fire, std::string::npos) << block;
    ASSERT_NE(update, std::string::npos) << block;
    EXPECT_LT(fire, update) << block;
    // Each frame ends in the source file and line of its body.
    const std::string file = "Tests/Classes/Player/ScriptObjects/Scripts/Thrower.cpp:";
    const size_t fireFile = block.find(file, fire);
    ASSERT_LT(fireFile, update) << block;
    EXPECT_GT(std::atoi(block.c_str() + fireFile + file.size()), 0) << block;
    EXPECT_NE(block.find(file, update), std::string::npos) << block;
}

TEST(ScriptObjectsInPlayer, LoadingTheSecondSceneFromAScriptTellsTheSceneLoadedHandlerOnce)
{
    // The Loader asks for build index 1 after 0.7 s, at frame 35.
    const ChildProcessResult player = RunScriptPlayer("45");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(OutputLinesWith(player.output, "loader: loading scene 1").size(), 1u) << player.output;
    // A single load: the handler hears the new scene once, after the request.
    const std::vector<std::string> loaded = OutputLinesWith(player.output, "loader: scene loaded");
    ASSERT_EQ(loaded, std::vector<std::string>{"loader: scene loaded, mode 0"}) << player.output;
    EXPECT_LT(player.output.find("loader: loading scene 1"), player.output.find("loader: scene loaded"));
}

// The game's slowing object in the second scene: AnimatorSlowdown sets the
// animator's speed every frame, from just under 0.1 down by 0.01 a second,
// and the clip's glide (z = 4 t - 4 t^2 / 3 over its 1.5 s, the curve from 0
// with slope 4 to 3 with slope 0) is sampled where those speeds have taken
// the state: the frames' speeds times 0.02 s, added up.
TEST(ScriptObjectsInPlayer, TheSlowingObjectsPoseFollowsItsClipAtTheSpeedItsScriptSets)
{
    const ChildProcessResult player = RunScriptPlayer("200");
    EXPECT_EQ(player.status, 0) << player.output;
    const std::vector<std::string> lines = OutputLinesWith(player.output, "slowing: ");
    ASSERT_GT(lines.size(), 150u) << player.output;
    double clipTime = 0.0;
    float previousSpeed = 1.0f, previousZ = -1.0f, previousStep = 1.0f, previousLean = -1.0f;
    for (const std::string& line : lines)
    {
        SCOPED_TRACE(line);
        float speed = 0.0f, z = 0.0f, lean = 0.0f;
        ASSERT_EQ(std::sscanf(line.c_str(), "slowing: speed %f z %f lean %f", &speed, &z, &lean), 3);
        EXPECT_LT(speed, previousSpeed);
        EXPECT_GT(speed, 0.06f);
        clipTime += double(speed) * 0.02;
        const double expected = 4.0 * clipTime - 4.0 * clipTime * clipTime / 3.0;
        EXPECT_NEAR(z, expected, 2e-4);
        // Slowing: each frame moves it less far than the one before.
        const float step = z - previousZ;
        if (previousZ >= 0.0f)
            EXPECT_LT(step, previousStep);
        EXPECT_GT(lean, previousLean) << "settling from its lean back";
        EXPECT_LT(lean, 0.0f);
        previousSpeed = speed, previousZ = z, previousStep = step, previousLean = lean;
    }
    EXPECT_GT(previousZ, 0.9f) << "about 0.27 s into the clip after 3.3 s";
}
}
