/*
 * Declares the particle system's managed object, which adds no fields to Component_t, and its
 * controls; stopBehavior takes the numbers of ParticleSystemStopBehavior, 0 or 1.
 */
#pragma once
#include "Scripts/Engine/EngineObject.h"

namespace KestuEngine
{
struct ParticleSystem_t : Component_t
{
};

void ParticleSystem_PlayChildren(ParticleSystem_t* self, bool withChildren);
void ParticleSystem_PauseChildren(ParticleSystem_t* self, bool withChildren);
void ParticleSystem_StopChildren(ParticleSystem_t* self, bool withChildren, int32_t stopBehavior);
void ParticleSystem_Play(ParticleSystem_t* self);
void ParticleSystem_Pause(ParticleSystem_t* self);
void ParticleSystem_Stop(ParticleSystem_t* self);
}
