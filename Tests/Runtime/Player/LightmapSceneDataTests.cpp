#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Player/EngineStartup.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"

namespace
{
using LightmapSceneData = PlayerStartupTest;

// Whether the scene last activated brought lightmap settings of its own.
bool s_LoadedOwnSettings = false;
void NoteLoadedSettings(RuntimeScene*, AwakeAfterLoadQueue& loaded, int32_t)
{
    s_LoadedOwnSettings = FindLightmapSettingsInLoadedScene(loaded) != nullptr;
}

// The built first scene brings its own lightmap settings (read from the
// level, not the class defaults a scene without them gets): no lightmaps,
// no GI systems, directional mode and shadow masks on.
TEST_F(LightmapSceneData, TheFirstSceneBringsEmptyLightmapSettings)
{
    ASSERT_NO_FATAL_FAILURE(WriteAndLoadBuiltData());
    GlobalCallbacks::Get().sceneActivationLate.Register(&NoteLoadedSettings);
    const bool loaded = PlayerLoadFirstScene(false) == nullptr;
    GlobalCallbacks::Get().sceneActivationLate.Unregister(&NoteLoadedSettings);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(s_LoadedOwnSettings) << "read from the level";

    LightmapSettings* settings = GetLightmapSettingsIfExists();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->GetLightmaps().empty());
    EXPECT_EQ(settings->GetEnlightenSceneMapping().GetSystemCount(), 0);
    EXPECT_EQ(settings->GetLightmapsMode(), kLightmapsModeCombinedDirectional);
    EXPECT_TRUE(settings->GetUseShadowmask());
    EXPECT_TRUE(settings->GetSharedData().m_Baked.empty());
}
}  // namespace
