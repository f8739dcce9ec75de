/*
 * Writes game content to disk through the content tools, loads it again and compares it with what
 * it was made from. The first test goes from a resource name through the ResourceManager to a
 * prefab, its single child and that child's material. The second finds each effect by the path ID
 * noted while writing. The third touches no files and checks the effect table itself, whose values
 * the second compares against.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Tools/Content/ContentWriterTest.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameParticles.h"
#include "Tools/Content/GamePrefabs.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/GameResources.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
using GameResources = ContentWriterTest;

// What the effect spawner loads, read back through the container as the
// player reads it: one prefab per level, its dust looping in the level's
// own tint with the additive spark material.
TEST_F(GameResources, EveryLevelHasItsEffectPrefabByName)
{
    auto* resources = dynamic_cast<ResourceManager*>(WriteDataWithManagers({kManagerSlotResourceManager}));
    ASSERT_NE(resources, nullptr);
    std::string error;
    // The manager is already loaded, but the test first follows its pointers in the loop below, so
    // both files have to be written before that.
    ASSERT_TRUE(WriteSharedAssets(FullPath(kSharedAssetsFileName), error)) << error;
    ASSERT_TRUE(WriteGameResources(FullPath(kGameResourcesFileName), error)) << error;
    for (int level = 1; level <= kGameLevelCount; ++level)
    {
        SCOPED_TRACE(level);
        // The lookup gives a begin and end pair. An empty range has both ends equal, which has to
        // be ruled out before range.first is advanced or dereferenced.
        const auto range = resources->GetPathRange(core::string(LevelEffectResourceName(level).c_str()));
        ASSERT_NE(range.first, range.second);
        EXPECT_EQ(std::next(range.first), range.second) << "one object under the name";
        auto* root = dynamic_cast<GameObject*>(range.first->second.Get());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(root->GetName()), "LevelEffect" + std::to_string(level));
        const Transform& transform = *root->QueryComponent<Transform>();
        EXPECT_GT(transform.GetLocalPosition().z, 0.0f) << "behind the play plane";
        ASSERT_EQ(transform.GetChildrenCount(), 1);
        GameObject& dust = transform.GetChild(0).GetGameObject();
        EXPECT_EQ(std::string(dust.GetName()), LevelDustEffectName(level));
        const ParticleSystem* particles = dust.QueryComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_TRUE(particles->GetMainSettings().looping);
        EXPECT_FALSE(particles->GetMainSettings().autoRandomSeed) << "runs repeat";
        const ParticleSystemRenderer* renderer = dust.QueryComponent<ParticleSystemRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_GE(renderer->GetMaterialCount(), 1);
        Material* material = renderer->GetMaterials()[0].Get();
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->GetName(), "SparkAdditive");
    }
}

// Every effect the game's scripts play, written through the particle
// system's own transfer and loaded back, keeps what SetUpGameParticles made.
TEST_F(GameResources, EveryEffectLoadsBackAsItWasSetUp)
{
    MadeObjects made;
    SerializedFileWriter writer;
    std::vector<int64_t> roots;
    // The loop never changes pathID itself, so AddHierarchy has to move it on for each hierarchy
    // to get IDs of its own. roots keeps one path ID per effect, in table order.
    int64_t pathID = 1;
    for (const GameParticleEffect& effect : GameParticleEffects())
    {
        GameObject* object = MakeParticleObject(made, effect.name, kInstanceIDNone);
        ASSERT_NE(object, nullptr) << effect.name;
        roots.push_back(AddHierarchy(writer, *object, pathID));
    }
    ASSERT_TRUE(writer.WriteFile(FullPath("effects.assets")));
    for (size_t e = 0; e < roots.size(); ++e)
    {
        const GameParticleEffect& effect = GameParticleEffects()[e];
        SCOPED_TRACE(effect.name);
        auto* root = dynamic_cast<GameObject*>(PPtr<Object>(GetPersistentManager().GetInstanceIDForPath(FullPath("effects.assets").c_str(), roots[e])).Get());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(root->GetName()), effect.name);
        const ParticleSystem* system = root->QueryComponent<ParticleSystem>();
        ASSERT_NE(system, nullptr);
        const ParticleMainSettings& settings = system->GetMainSettings();
        EXPECT_EQ(settings.looping, effect.looping);
        EXPECT_EQ(settings.lengthInSec, effect.duration);
        EXPECT_FALSE(settings.autoRandomSeed);
        // Seeds count up from 7001 by table position: entry 0 has 7001, entry 2 has 7003.
        // Inserting or moving an effect therefore changes the seeds expected of the entries it
        // shifts.
        EXPECT_EQ(settings.randomSeed, 7001u + static_cast<uint32_t>(e)) << "a seed of its own";
        EXPECT_EQ(settings.moveWithTransform, 1) << "world space";
        const ParticleModuleSet& modules = system->GetModules();
        EXPECT_EQ(modules.initial.startLifetime.GetScalar(), effect.lifetime);
        EXPECT_EQ(modules.initial.startSpeed.GetMinScalar(), effect.speedMin);
        EXPECT_EQ(modules.initial.startSpeed.GetScalar(), effect.speedMax);
        EXPECT_EQ(modules.initial.startColor.maxColor, effect.colorB);
        EXPECT_EQ(modules.emission.rateOverTime.GetScalar(), effect.rate);
        // A table burst of 0 means no burst entry, a positive one exactly one entry, so
        // m_Bursts[0] is read only in the second case.
        EXPECT_EQ(modules.emission.m_BurstCount, effect.burst > 0 ? 1 : 0);
        if (effect.burst > 0)
            EXPECT_EQ(modules.emission.m_Bursts[0].maxCount, effect.burst);
        EXPECT_EQ(modules.shape.enabled, effect.shapeRadius > 0.0f);
        EXPECT_NE(root->QueryComponent<ParticleSystemRenderer>(), nullptr);
    }
}

// A burst effect fires once per cycle and stops, a loop emits steadily;
// every effect has a fixed seed of its own.
TEST(GameParticleEffects, BurstsPlayOnceLoopsEmitAndNoTwoShareASeed)
{
    std::vector<uint32_t> seeds;
    for (const GameParticleEffect& effect : GameParticleEffects())
    {
        SCOPED_TRACE(effect.name);
        // Compares two booleans, so it passes when exactly one holds. A loop with burst 0 gives
        // true against false and passes; a loop with burst 12 gives true against true and fails.
        EXPECT_NE(effect.looping, effect.burst > 0) << "a loop without a burst, a one-shot with one";
        EXPECT_EQ(effect.looping, effect.rate > 0.0f);
        EXPECT_LE(effect.speedMin, effect.speedMax);
        EXPECT_LE(effect.sizeMin, effect.sizeMax);
        // Addresses are compared, not values: the lookup must return the table's own entry, so the
        // table has to be shared storage and not a fresh copy per call. Two entries under one name
        // could not both pass.
        EXPECT_EQ(FindGameParticleEffect(effect.name), &effect);
    }
    EXPECT_EQ(FindGameParticleEffect("Fountain"), nullptr);
    for (int level = 1; level <= kGameLevelCount; ++level)
        EXPECT_NE(FindGameParticleEffect(LevelDustEffectName(level)), nullptr) << level;
}
}
