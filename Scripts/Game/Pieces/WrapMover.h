#pragma once
#include "Scripts/Engine/EngineObject.h"

struct Arena_t;

// Moves its object with the world's scroll and wraps it around the edges of
// the play square. Main thread.
struct WrapMover_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> self;
    vurdel::Ref<Arena_t> arena;
    float scrollFactor;  // 1 at construction
    bool wrap;
    bool followExtent;  // the square's current half-width instead of the level's start
    float margin;       // extra horizontal room on the smaller-screen model
    float halfHeight;
};

void WrapMover_ctor(WrapMover_t* self);
void WrapMover_Start(WrapMover_t* self);
void WrapMover_Update(WrapMover_t* self);
// The object's mover wraps, at the square's current half-width or at the
// level's start one; a missing mover raises System.NullReferenceException.
void WrapMover_WrapOn(KestuEngine::GameObject_t* gameObject, bool followExtent);
// The four wrap tests, in order, each on the result of the one before.
KestuEngine::Vector3_t WrapPosition(KestuEngine::Vector3_t position, float halfHeight, float margin);
