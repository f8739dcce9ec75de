#pragma once

class ParticleSystem;
struct ParticleUpdateData;

// The Sub module's main-thread preparation: the update's entry block (birth,
// collision, death; TempJobAlloc, freed by the update) from the module's
// listing, and every listed sub-emitter kept passive: its groups updated,
// emission stopped, culling blocked, marked a sub-emitter.
void PrepareSubEmitterEntries(ParticleSystem& system, ParticleUpdateData& data);

// A sub-emitter as a parent drives it this frame.
void MarkAsSubEmitter(ParticleSystem& subEmitter);
