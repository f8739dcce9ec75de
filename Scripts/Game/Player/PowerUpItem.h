#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// A dropped power-up: draws its kind at start, slows down, spins and
// vanishes after its lifetime. Main thread.
struct PowerUpItem_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t direction;
    KestuEngine::Vector3_t spin;
    float speed;
    float minSpeed;
    vurdel::Ref<VurdelArray> kindIcons;  // GameObject[], one per kind
    int32_t kind;            // 0 shield, 1 burst, 2 eight-way, 3 triple, 4 magnet, 5 extra life
    float lifetime;          // 20 at construction
    vurdel::Ref<KestuEngine::GameObject_t> vanishPrefab;
};

void PowerUpItem_ctor(PowerUpItem_t* self);
void PowerUpItem_Start(PowerUpItem_t* self);
void PowerUpItem_Update(PowerUpItem_t* self);
// The kind of a draw r in [0, 80).
int32_t PowerUpKindOfDraw(int32_t r);
