/*
 * Holds the table of particle effects and turns a row into a configured particle system.
 * MakeParticleObject finds the row by name, creates the object, has SetUpGameParticles copy the
 * row into the main settings and modules, and then hooks up the material. A row's place in the
 * table also decides its random seed, so the order of the rows is part of the result.
 */
#include "Tools/Content/GameParticles.h"

#include <cstdint>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/MadeObjects.h"

namespace
{
// Moving or inserting a row shifts the seeds of the rows after it and so changes how those effects
// play; new effects are best appended. LevelDustEffectName relies on the numbered dust names.
const std::vector<GameParticleEffect> kEffects = {
    {"Exhaust", false, 0.5f, 6, 0.0f, 0.4f, 2.0f, 4.0f, 0.3f, 0.6f, 0.0f, {1.0f, 0.55f, 0.15f, 1.0f}, {1.0f, 0.85f, 0.3f, 1.0f}},
    {"Explosion", false, 1.0f, 40, 0.0f, 0.9f, 6.0f, 14.0f, 0.4f, 1.0f, 0.5f, {1.0f, 0.5f, 0.1f, 1.0f}, {1.0f, 0.9f, 0.5f, 1.0f}},
    {"HitSpark", false, 0.4f, 12, 0.0f, 0.3f, 5.0f, 9.0f, 0.2f, 0.4f, 0.0f, {1.0f, 0.9f, 0.4f, 1.0f}, {1.0f, 1.0f, 0.8f, 1.0f}},
    {"EnemyDeath", false, 1.5f, 60, 0.0f, 1.2f, 8.0f, 18.0f, 0.4f, 1.2f, 1.0f, {0.75f, 0.35f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {"MagnetField", true, 1.0f, 0, 30.0f, 0.8f, 1.0f, 2.0f, 0.2f, 0.5f, 2.0f, {0.3f, 0.6f, 1.0f, 0.8f}, {0.6f, 0.9f, 1.0f, 0.8f}},
    {"LevelDust1", true, 6.0f, 0, 12.0f, 6.0f, 0.2f, 0.6f, 0.5f, 1.5f, 40.0f, {0.35f, 0.45f, 0.9f, 0.5f}, {0.6f, 0.7f, 1.0f, 0.5f}},
    {"LevelDust2", true, 6.0f, 0, 12.0f, 6.0f, 0.2f, 0.6f, 0.5f, 1.5f, 40.0f, {0.9f, 0.45f, 0.3f, 0.5f}, {1.0f, 0.75f, 0.5f, 0.5f}},
    {"LevelDust3", true, 6.0f, 0, 12.0f, 6.0f, 0.2f, 0.6f, 0.5f, 1.5f, 40.0f, {0.35f, 0.9f, 0.55f, 0.5f}, {0.7f, 1.0f, 0.8f, 0.5f}},
};
static_assert(kGameLevelCount == 3, "one dust effect per level");

// Each effect draws its own seeds: a seed from its place in the table.
constexpr uint32_t kFirstEffectSeed = 7001;
}

const std::vector<GameParticleEffect>& GameParticleEffects() { return kEffects; }

// The match is exact and the pointer leads into the table itself, which is what SetUpGameParticles
// needs for its seed.
const GameParticleEffect* FindGameParticleEffect(const std::string& name)
{
    for (const GameParticleEffect& effect : kEffects)
        if (name == effect.name)
            return &effect;
    return nullptr;
}

std::string LevelDustEffectName(int level) { return "LevelDust" + std::to_string(level); }

// The effect must be an element of kEffects, not a copy, because its address gives its index.
void SetUpGameParticles(ParticleSystem& system, const GameParticleEffect& effect)
{
    ParticleMainSettings& settings = system.GetMainSettings();
    settings.autoRandomSeed = false;
    // Row 0 (Exhaust) gets 7001, row 4 (MagnetField) 7005.
    settings.randomSeed = kFirstEffectSeed + static_cast<uint32_t>(&effect - kEffects.data());
    settings.looping = effect.looping;
    settings.lengthInSec = effect.duration;
    // Sparks stay where they were born while the emitter's owner moves on.
    settings.moveWithTransform = 1;
    ParticleModuleSet& modules = system.GetModules();
    modules.shape.enabled = effect.shapeRadius > 0.0f;
    modules.shape.type = kShapeSphere;
    // A zero radius switches the shape off above; the module still gets a radius of 1, never 0.
    modules.shape.radius.Reset(effect.shapeRadius > 0.0f ? effect.shapeRadius : 1.0f);
    modules.initial.startLifetime.Reset(kMinMaxCurveConstant, effect.lifetime);
    // Reset gives the upper constant and SetMinScalar the lower, in that order. Explosion, for
    // instance, draws its speeds between 6 and 14.
    modules.initial.startSpeed.Reset(kMinMaxCurveTwoConstants, effect.speedMax);
    modules.initial.startSpeed.SetMinScalar(effect.speedMin);
    modules.initial.startSize.Reset(kMinMaxCurveTwoConstants, effect.sizeMax);
    modules.initial.startSize.SetMinScalar(effect.sizeMin);
    modules.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    modules.initial.startColor.Reset(kMinMaxGradientTwoColors);
    modules.initial.startColor.minColor = effect.colorA;
    modules.initial.startColor.maxColor = effect.colorB;
    // Comes after the last change to these curves, so what is rebuilt is made from the final
    // constants.
    for (MinMaxCurve* curve : {&modules.initial.startLifetime, &modules.initial.startSpeed, &modules.initial.startSize, &modules.initial.gravityModifier})
        curve->RebuildReady();
    // With a fixed lifetime the rate also sets the crowd: MagnetField's 30 a second for 0.8
    // seconds keeps about 24 particles alive.
    modules.emission.rateOverTime.Reset(kMinMaxCurveConstant, effect.rate);
    modules.emission.rateOverTime.RebuildReady();
    // Loops without a burst get a count of 0, which leaves the entry below out of use. Otherwise
    // the equal minimum and maximum make the burst exact: Explosion emits 40, not a random number.
    modules.emission.m_BurstCount = effect.burst > 0 ? 1 : 0;
    modules.emission.m_Bursts[0].minCount = effect.burst;
    modules.emission.m_Bursts[0].maxCount = effect.burst;
}

GameObject* MakeParticleObject(MadeObjects& made, const std::string& name, InstanceID material)
{
    const GameParticleEffect* effect = FindGameParticleEffect(name);
    // Checked before anything is created, so an unknown name leaves made unchanged.
    if (effect == nullptr)
        return nullptr;
    GameObject* gameObject = CreateGameObjectWithComponents(name.c_str(), {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    made.Keep(gameObject);
    SetUpGameParticles(*gameObject->QueryComponent<ParticleSystem>(), *effect);
    ParticleSystemRenderer& renderer = *gameObject->QueryComponent<ParticleSystemRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(0, material);
    return gameObject;
}
