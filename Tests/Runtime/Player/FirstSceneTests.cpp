/*
 * Checks that loading the first scene returns null and logs one message when the build lists no
 * scenes or has no build settings.
 */
#include <gtest/gtest.h>

#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/SceneManager/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class FirstScene : public PlayerStartupTest
{
};

TEST_F(FirstScene, ABuildWithoutScenesLoadsNothingAndSaysSo)
{
    for (bool withBuildSettings : {true, false})
    {
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        if (withBuildSettings)
            InstallManager<BuildSettings>(kManagerSlotBuildSettings);
        // A new log for each pass keeps the count at one instead of adding up both passes.
        CapturedLog log;
        EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
        EXPECT_EQ(log.CountContaining("The build lists no scene to load first"), 1u) << withBuildSettings;
    }
}
}
