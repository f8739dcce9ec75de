#include <gtest/gtest.h>

#include <string>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"

// Named: the batched build puts the player suites in one translation unit.
namespace game_scene_process_tests
{
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The game's play scene as the first level: its first round starts in the
// square of level 1 (base 14 and size 8) and no object of the scene or its
// prefabs reads back damaged or throws, and the player shuts down cleanly.
TEST(GameSceneProcess, ThePlaySceneLoadsWholeAndStartsItsFirstRound)
{
    TemporaryFolder built;
    const ChildProcessResult content =
        WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "game"}, built.Path(), built.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    TemporaryFolder logs;
    const ChildProcessResult player = RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", built.Path(), "--frames", "30", "--frame-step",
                                                       "0.0166666667", "--seed", "1"},
                                                      logs.Join("player.log"));
    EXPECT_TRUE(Contains(player.output, "Arena extent 22 for level 1")) << player.output;
    EXPECT_FALSE(Contains(player.output, "is corrupted")) << player.output;
    EXPECT_FALSE(Contains(player.output, "Exception: ")) << player.output;
    EXPECT_TRUE(Contains(player.output, "Signed in to the game service.")) << player.output;
    EXPECT_EQ(player.status, 0) << player.output;
}
} // namespace game_scene_process_tests
