#pragma once

struct ParticleUpdateData;

// The stand-in for the simulation step: every particle ages by the delta
// time over its lifetime and the dead are removed; nothing is emitted or
// moved. Runs on the update job's thread.
void AgeParticlesUpdate(ParticleUpdateData& data, float deltaTime);
