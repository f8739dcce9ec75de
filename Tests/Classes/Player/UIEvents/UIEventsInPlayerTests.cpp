#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The UI data, written once for the suite; its writer's run.
struct WrittenData
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    ChildProcessResult writer = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), logs.Join("content.log"));
};

const WrittenData& UIData()
{
    static const WrittenData data;
    return data;
}

// The player run on the UI data with the replay, 0.02 s of game time a
// frame; a failed data write is the run's status and output.
ChildProcessResult RunWithReplay(const std::string& replay, const char* frames)
{
    const WrittenData& data = UIData();
    if (data.writer.status != 0)
        return data.writer;
    TemporaryFolder logs;
    const std::string replayPath = logs.Join("replay.txt");
    std::ofstream(replayPath) << replay;
    return RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", data.bundle.Path(), "--frames", frames, "--frame-step", "0.02", "--input", replayPath},
                           logs.Join("player.log"));
}

TEST(UIEventsInPlayer, ATapOnTheCentreOfTheImageLogsPointerDownPointerUpAndClickOnceEachInOrder)
{
    // The screen is 568 x 320 points at scale 2: its centre is (284, 160)
    // in points, (568, 320) in pixels, where the 200 x 100 image sits.
    const ChildProcessResult player = RunWithReplay("10 touch began 0 284 160\n14 touch ended 0\n", "30");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(OutputLinesWith(player.output, "tap: "),
              (std::vector<std::string>{"tap: pointer-down finger 0 at 568,320", "tap: pointer-up finger 0 at 568,320", "tap: click finger 0 at 568,320"}))
        << player.output;
}

TEST(UIEventsInPlayer, ATapBesideTheImageLogsNothing)
{
    const ChildProcessResult player = RunWithReplay("10 touch began 0 20 20\n14 touch ended 0\n", "30");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(OutputLinesWith(player.output, "tap: "), std::vector<std::string>{}) << player.output;
}
}
