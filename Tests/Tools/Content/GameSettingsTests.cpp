/*
 * Writes the player's global managers and reads them back to check tags, axes, keys, quality
 * levels, scenes and always included shaders. WriteDataWithManagers hands back one object; where a
 * test needs two, ReadManager fetches them from the written file. The last test writes nothing: it
 * runs the literal check on freshly reset managers and compares the fault texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Tools/Content/ContentWriterTest.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/ContentChecks.h"
#include "Tools/Content/GameLiteralTable.h"

namespace
{
class GameSettings : public ContentWriterTest
{
protected:
    // The quality levels as written: the game's draw without multisampling, a
    // fixture's presentation keeps the six default levels' own anti-aliasing.
    void ExpectWrittenAntiAliasing(bool multisampled)
    {
        GamePresentation presentation;
        presentation.multisampled = multisampled;
        auto* settings = dynamic_cast<QualitySettings*>(WriteDataWithManagers({kManagerSlotQualitySettings}, presentation));
        ASSERT_NE(settings, nullptr);
        // The whole list is compared at once, so a missing or extra level fails as well as a wrong
        // value. With multisampled false the expected list is six zeros.
        const std::vector<int32_t> kept = {0, 0, 0, 0, 2, 2};
        std::vector<int32_t> written;
        for (const QualitySetting& level : settings->m_QualitySettings)
            written.push_back(level.antiAliasing);
        EXPECT_EQ(written, multisampled ? kept : std::vector<int32_t>(kept.size(), 0));
    }
};

// Managers sit in the global managers file at path ID slot + 1, so slot 0 is object 1. The result
// is null when the object has a different type, which is why callers assert on it.
template <class T>
T* ReadManager(int slot)
{
    return dynamic_cast<T*>(PPtr<Object>(GetPersistentManager().GetInstanceIDForPath(kGlobalManagersFileName, slot + 1)).Get());
}

// Read back as the player reads them, the tag and input managers hold every
// tag, axis and key the game's scripts name.
TEST_F(GameSettings, TheWrittenTagsAxesAndKeysAreTheScriptsOwn)
{
    WriteDataWithManagers({kManagerSlotTagManager, kManagerSlotInputManager});
    TagManager* tags = ReadManager<TagManager>(kManagerSlotTagManager);
    InputManager* input = ReadManager<InputManager>(kManagerSlotInputManager);
    ASSERT_NE(tags, nullptr);
    ASSERT_NE(input, nullptr);
    const std::vector<std::string> tagTexts = GameLiteralTexts(LiteralKind::kTag);
    // With no tag literals the loop below would pass having checked nothing.
    ASSERT_FALSE(tagTexts.empty());
    for (const std::string& text : tagTexts)
        EXPECT_NE(tags->StringToTag(core::string(text.c_str())), -1) << text;
    EXPECT_EQ(DescribeFaults(CheckSettingsLiterals(*tags, *input)), "");
}

TEST_F(GameSettings, TheBuildListsTheMenuThenTheGameWithoutMouseMessages)
{
    BuildSettings* settings = dynamic_cast<BuildSettings*>(WriteDataWithManagers({kManagerSlotBuildSettings}));
    ASSERT_NE(settings, nullptr);
    // The order matters as well as the count: the menu must have scene index 0 and the game index
    // 1.
    ASSERT_EQ(settings->scenes.size(), 2u);
    EXPECT_EQ(settings->GetSceneIndexByName("menu"), 0);
    EXPECT_EQ(settings->GetSceneIndexByName("game"), 1);
    EXPECT_FALSE(settings->usesOnMouseEvents);
}

// The bloom finds its shader by name, so the build must keep it whatever
// the scenes reference.
TEST_F(GameSettings, TheGraphicsSettingsAlwaysIncludeTheBloomShader)
{
    GraphicsSettings* settings = dynamic_cast<GraphicsSettings*>(WriteDataWithManagers({kManagerSlotGraphicsSettings}));
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->m_AlwaysIncludedShaders.size(), 1u);
    Shader* shader = settings->m_AlwaysIncludedShaders[0].Get();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Hidden/Kestu/Bloom");
    // Equal instance IDs show that the list points at the shader stored in the built-in extra file
    // itself, not at another shader of the same name.
    EXPECT_EQ(shader->GetInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, kBloomShaderExtraFileID));
}

TEST_F(GameSettings, TheGamesQualityLevelsDrawWithoutAntiAliasing)
{
    ExpectWrittenAntiAliasing(false);
}

TEST_F(GameSettings, AFixturesQualityLevelsKeepTheirAntiAliasing)
{
    ExpectWrittenAntiAliasing(true);
}

// Each literal against fresh settings (the engine's tags and default axes).
TEST_F(GameSettings, ALiteralMissingFromTheSettingsIsAFaultOfItsManager)
{
    struct Case
    {
        KindedLiteral literal;
        const char* fault;  // empty: none
    };
    // Tags, axes and keys each have a literal the reset managers know and one they don't: Player
    // against Shard, Horizontal against Steer, mouse 0 against boost. The texts are matched whole,
    // so rewording a fault message means changing them here too.
    const Case cases[] = {
        {{{"ShardTag", "Shard"}, LiteralKind::kTag}, "TagManager: the tag literal ShardTag \"Shard\" is not a tag"},
        {{{"PlayerTag", "Player"}, LiteralKind::kTag}, ""},
        {{{"GoneTag", ""}, LiteralKind::kTag}, "TagManager: the tag literal GoneTag \"\" is not a tag"},
        {{{"SteerAxis", "Steer"}, LiteralKind::kAxis}, "InputManager: the axis literal SteerAxis \"Steer\" is not an input axis"},
        {{{"HorizontalAxis", "Horizontal"}, LiteralKind::kAxis}, ""},
        {{{"BoostKey", "boost"}, LiteralKind::kKey}, "InputManager: the key literal BoostKey \"boost\" is not a key name"},
        {{{"FireKey", "mouse 0"}, LiteralKind::kKey}, ""},
        {{{"GoneKey", ""}, LiteralKind::kKey}, "InputManager: the key literal GoneKey \"\" is not a key name"},
    };
    TagManager& tags = *Make<TagManager>();
    tags.Reset();
    InputManager& input = *Make<InputManager>();
    input.Reset();
    // One literal per call keeps a fault of one case out of the text compared for another.
    for (const Case& c : cases)
        EXPECT_EQ(DescribeFaults(CheckSettingsLiterals(tags, input, {c.literal})), c.fault) << c.literal.row.id;
}
}
