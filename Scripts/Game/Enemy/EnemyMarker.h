#pragma once
#include "Scripts/Engine/EngineObject.h"

// The on-screen arrow that points at the enemy while it is out. Main thread.
struct EnemyMarker_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> target;  // the enemy's object, null when none is out
};

void EnemyMarker_Update(EnemyMarker_t* self);
void EnemyMarker_Hide(EnemyMarker_t* self);
