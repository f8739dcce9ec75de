#pragma once
#include "Runtime/Core/Objects/IParticleSystem.h"

// The particle module as other subsystems reach it (GetIParticleSystem):
// installed at engine initialisation, removed at clean-up.
class ParticlesModule : public IParticleSystem
{
public:
    void SyncAll() override;
};

// The module's frame steps, stored in the player-loop slots.
void ParticlesBeginUpdate();
void ParticlesEndUpdate();
