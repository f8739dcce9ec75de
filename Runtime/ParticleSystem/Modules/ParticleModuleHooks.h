#pragma once
#include <cstdint>

class ParticleSystem;
struct ParticleModuleSet;
struct ParticleUpdateData;

// The points at which a particle system calls its modules, each in the one
// order the modules rely on. Main thread.

// Every module to a new system's settings, in the canonical order.
void ResetModules(ParticleModuleSet& modules);
// Activation: the modules with a generator of their own seed it from the
// system's seed; the noise restarts its scroll.
void AwakeModules(ParticleModuleSet& modules, uint32_t systemSeed);
// Before the system is destroyed: the Shape and then the Lights module let go.
void CleanupModules(ParticleModuleSet& modules);
// Before an update is scheduled, each enabled module in turn: the
// sub-emitter lists (which also keep the sub-emitters passive), the force
// fields, the collision world data, the shape's mesh data, the lights.
void PrepareModulesOnMainThread(ParticleSystem& system, ParticleUpdateData& data);
