#pragma once
#include "Scripts/Engine/EngineObject.h"

// Data components other scripts find through component look-ups; they hold
// scene references and do nothing themselves. Main thread.

// The player's power-up display: one indicator and one icon per power-up
// kind 0 to 4 (0 shield, 1 burst, 2 eight-way, 3 triple, 4 magnet).
struct PowerUpHud_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<VurdelArray> indicators;  // GameObject[]
    vurdel::Ref<VurdelArray> icons;       // GameObject[]
};

// The prefab a broken piece may drop as a power-up (on the object named
// BonusSourceObject).
struct BonusSource_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> prefab;
};

// The impact a breaking piece shows where the bullet hit (on the object
// named ImpactSourceObject).
struct ImpactSource_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> prefab;
};

// What a field populator hands each object it scatters.
struct FieldMember_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> refA;
    vurdel::Ref<KestuEngine::GameObject_t> refB;
};
