#pragma once
#include "Scripts/Engine/EngineObject.h"

struct Player_t;

// One power-up's time bar on the heads-up display; hides itself and ends
// its power-up when the bar has run down. Main thread.
struct PowerUpIndicator_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<Player_t> player;
    vurdel::Ref<KestuEngine::GameObject_t> bar;  // x scale: the time left
};

void PowerUpIndicator_Update(PowerUpIndicator_t* self);
