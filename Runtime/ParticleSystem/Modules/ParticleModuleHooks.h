#pragma once
#include <cstdint>

class ParticleBuffer;
class ParticleSystem;
struct ColorRGBA32;
struct ParticleModuleSet;
struct ParticleRecord;
struct ParticleUpdateData;

// The points at which a particle system calls its modules, each in the one
// order the modules rely on. Main thread unless said.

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

// The colour pass of the renderer's geometry build, on its copy: colors[0 ..
// count) from the store's start colours, tinted by colour over lifetime and
// then by colour by speed while they are enabled; with sheetFrames (room for
// the count rounded up to four) the texture sheet's frame values too, while
// its module is enabled. Any thread: reads only the modules and the store.
void RunParticleColorPass(const ParticleModuleSet& modules, const ParticleBuffer& buffer, ColorRGBA32* colors, float* sheetFrames);
// One particle's colour (its light's, its trail's): the two colour modules'
// single paths, colour over lifetime first, each while enabled.
void TintParticleRecordColor(const ParticleModuleSet& modules, const ParticleRecord& record, ColorRGBA32& color);
