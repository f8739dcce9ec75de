#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/InstanceID.h"

class GameObject;
class MadeObjects;
class ParticleSystem;

// The game's particle effects, set up in code with fixed seeds so headless
// runs repeat: one-shot bursts (the ship's exhaust, explosions, hit sparks,
// the enemy's death) and loops (the magnet's field, each level's dust).
struct GameParticleEffect
{
    const char* name;
    bool looping;
    float duration;      // seconds of one cycle
    int burst;           // particles at the start of a cycle; 0 for none
    float rate;          // particles per second besides the burst
    float lifetime;
    float speedMin, speedMax;
    float sizeMin, sizeMax;
    float shapeRadius;   // 0: from the emitter itself, along its axis
    ColorRGBAf colorA, colorB;
};
const std::vector<GameParticleEffect>& GameParticleEffects();
// The effect of that name; null for another.
const GameParticleEffect* FindGameParticleEffect(const std::string& name);
// The dust of a level, 1 to kGameLevelCount ("LevelDust<level>").
std::string LevelDustEffectName(int level);

void SetUpGameParticles(ParticleSystem& system, const GameParticleEffect& effect);
// A game object with the effect's particle system and a renderer drawing
// with the material (an instance ID the writer maps), kept in made. Null for
// an unknown effect.
GameObject* MakeParticleObject(MadeObjects& made, const std::string& effect, InstanceID material);
