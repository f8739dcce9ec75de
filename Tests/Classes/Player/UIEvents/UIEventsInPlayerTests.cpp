#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The lines of the output that hold the prefix, from the prefix on, in order.
std::vector<std::string> LinesWith(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            lines.push_back(line.substr(at));
        start = end + 1;
    }
    return lines;
}

// The UI data written, then the player run on it with the replay, 0.02 s of
// game time a frame; a failed data write is the run's status and output.
ChildProcessResult RunWithReplay(const std::string& replay, const char* frames)
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path()}, logs.Join("content.log"));
    if (content.status != 0)
        return content;
    const std::string replayPath = logs.Join("replay.txt");
    std::ofstream(replayPath) << replay;
    return RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", frames, "--frame-step", "0.02", "--input", replayPath},
                           logs.Join("player.log"));
}

TEST(UIEventsInPlayer, ATapOnTheCentreOfTheGraphicLogsPointerDownPointerUpAndClickOnceEachInOrder)
{
    // The screen is 568 x 320 points at scale 2: its centre is (284, 160)
    // in points, (568, 320) in pixels, where the 200 x 100 graphic sits.
    const ChildProcessResult player = RunWithReplay("10 touch began 0 284 160\n14 touch ended 0\n", "30");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(LinesWith(player.output, "tap: "),
              (std::vector<std::string>{"tap: pointer-down finger 0 at 568,320", "tap: pointer-up finger 0 at 568,320", "tap: click finger 0 at 568,320"}))
        << player.output;
}

TEST(UIEventsInPlayer, ATapBesideTheGraphicLogsNothing)
{
    const ChildProcessResult player = RunWithReplay("10 touch began 0 20 20\n14 touch ended 0\n", "30");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(LinesWith(player.output, "tap: "), std::vector<std::string>{}) << player.output;
}
}
