#pragma once
#include "Scripts/Engine/EngineObject.h"

namespace KestuEngine
{
struct Collider_t;
}

// On the object carrying a piece's trigger collider: each bullet costs the
// piece a hit point, the last one breaks it. Main thread.
struct PieceHitbox_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> pieceObject;
};

void PieceHitbox_OnTriggerEnter(PieceHitbox_t* self, KestuEngine::Collider_t* other);
