/*
 * Checks the script that spawns a level's effect: where the instance is attached, how the
 * spawner's scale grows and returns, and what happens when the resource cannot be loaded. Each
 * scenario builds a full game scene and runs one frame, which makes the first effect, before it
 * looks at or calls the spawner.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/DeviceProfile.h"
#include "Tests/Scripts/Game/GameSceneTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
class LevelEffects : public GameSceneTest
{
protected:
    // The scale on the native transform of the spawner's object, not that of the spawned effect.
    Vector3f OwnScale() { return static_cast<Transform*>(NativeObjectOf(effects).GetTransformComponent())->GetLocalScale(); }
};

TEST_F(LevelEffects, SpawnParentsTheLevelsEffectAndGrowsByItsScale)
{
    const struct
    {
        bool modelMatch;
        Vector3f base;
    } cases[] = {{false, Vector3f(1, 1, 0.54f)}, {true, Vector3f(0.65f, 0.65f, 0.54f)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.modelMatch);
        BuildScene();
        // Set after the scene is built but before the first frame, in which the base scale is
        // chosen.
        StaticsOf<DeviceProfile_t>().modelMatch = c.modelMatch;
        Frames(1);
        EXPECT_EQ(StaticsOf<EffectSpawner_t>().baseScale.x, c.base.x);
        ASSERT_NE(effects->instance, nullptr);
        EXPECT_EQ(Transform_get_parent(Component_get_transform(reinterpret_cast<Component_t*>(GameObject_get_transform(effects->instance)))),
                  Component_get_transform(effects));
        const Vector3f grown = OwnScale();
        EXPECT_GT(grown.x, c.base.x) << "the base plus the effect's world scale";
        // Clearing must return to the base exactly. If the added scale stayed, repeated spawns
        // would keep enlarging the object.
        EffectSpawner_Clear(effects);
        EXPECT_EQ(OwnScale().x, c.base.x);
        EXPECT_EQ(OwnScale().z, c.base.z);
        TearDown();
    }
}

TEST_F(LevelEffects, AMissingResourceRaisesBeforeAnythingIsMade)
{
    BuildScene();
    Frames(1);
    // Counted after the first frame, so the effect that the scene spawned itself is part of the
    // baseline.
    const int before = CountNamed("LevelEffect");
    effects->resourceNames = ArrayOf(vurdel::Corlib().string, {vurdel::NewString("nothing/here")});
    const CaughtScriptingException caught = CatchScriptingException([&] { EffectSpawner_Spawn(effects, 0); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(effects->loadedPrefab, nullptr);
    EXPECT_EQ(CountNamed("LevelEffect"), before);
    // A resource that is no game object counts as missing too.
    resources->GetContainer().insert({core::string("clips/one"), PPtr<Object>(&Native<Object>(vurdel::ArrayAt<VurdelObject*>(sound->clips, 0)))});
    effects->resourceNames = ArrayOf(vurdel::Corlib().string, {vurdel::NewString("clips/one")});
    EXPECT_EQ(CatchScriptingException([&] { EffectSpawner_Spawn(effects, 0); }).className, "System.NullReferenceException");
    EXPECT_EQ(CountNamed("LevelEffect"), before);
}
}
