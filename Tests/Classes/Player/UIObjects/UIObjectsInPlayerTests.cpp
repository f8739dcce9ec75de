#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The player's level holds the canvas with its UI components: every class
// and script resolves and the frames run to the end.
TEST(UIObjectsInPlayer, ACanvasWithUIComponentsRunsTenFramesWithoutAMissingClassOrScript)
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    const ChildProcessResult content =
        WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "canvas"}, bundle.Path(), logs.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    const ChildProcessResult player =
        RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", "10", "--frame-step", "0.02"}, logs.Join("player.log"));
    EXPECT_EQ(player.status, 0) << player.output;
    for (const char* text : {"is missing", "Could not produce class", "Mismatched serialization"})
        EXPECT_EQ(player.output.find(text), std::string::npos) << text << "\n" << player.output;
}
}
