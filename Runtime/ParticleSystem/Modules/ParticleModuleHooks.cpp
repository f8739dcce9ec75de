/*
 * Passes each event in a particle system's life on to its modules: reset, seeding, cleanup,
 * main-thread preparation and the colour work for rendering. Reset, seeding and cleanup ignore the
 * enabled flags, while preparation and colour skip disabled modules. The colour functions take the
 * modules as const and write only to the caller's output.
 */
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"

#include <algorithm>

#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/ParticleRecord.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterPreparation.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

void ResetModules(ParticleModuleSet& m)
{
    // Serialization's order, which is not the order the modules lie in.
    m.initial.Reset();
    m.shape.Reset();
    m.emission.Reset();
    m.size.Reset();
    m.rotation.Reset();
    m.color.Reset();
    m.uv.Reset();
    m.velocity.Reset();
    m.inheritVelocity.Reset();
    m.force.Reset();
    m.externalForces.Reset();
    m.clampVelocity.Reset();
    m.noise.Reset();
    m.sizeBySpeed.Reset();
    m.rotationBySpeed.Reset();
    m.colorBySpeed.Reset();
    m.collision.Reset();
    m.trigger.Reset();
    m.sub.Reset();
    m.lights.Reset();
    // Only the trail departs from the set's order: there it lies between collision and trigger,
    // here it follows the lights.
    m.trail.Reset();
    m.customData.Reset();
}

void AwakeModules(ParticleModuleSet& m, uint32_t systemSeed)
{
    // The enabled flags are not checked, so a module that is switched on later has already been
    // seeded.
    m.initial.AwakeFromSeed(systemSeed);
    m.shape.AwakeFromSeed(systemSeed);
    m.collision.AwakeFromSeed(systemSeed);
    m.lights.AwakeFromSeed(systemSeed);
    m.force.SeedRandom(systemSeed);
    m.noise.Clear();
}

void CleanupModules(ParticleModuleSet& m)
{
    m.shape.Cleanup();
    m.lights.Cleanup();
}

void PrepareModulesOnMainThread(ParticleSystem& system, ParticleUpdateData& data)
{
    ParticleModuleSet& m = system.GetModules();
    if (m.sub.enabled)
        PrepareSubEmitterEntries(system, data);
    if (m.externalForces.enabled)
        ExternalForcesModule::CaptureWindZones(data);
    if (m.collision.enabled)
        m.collision.Prepare(data);
    if (m.trigger.enabled)
        m.trigger.Prepare(data);
    // Shape and lights prepare without the update data; the shape gets the inverse emitter matrix
    // from the system's state instead.
    if (m.shape.enabled)
        m.shape.PrepareMainThread(system.GetState().inverseEmitterMatrix);
    if (m.lights.enabled)
        m.lights.PrepareMainThread();
}

void RunParticleColorPass(const ParticleModuleSet& m, const ParticleBuffer& buffer, ColorRGBA32* colors, float* sheetFrames)
{
    // Copies the whole colour array, so colors needs room for all of it. The tints below work on
    // this copy in place and leave the start colours untouched.
    std::copy(buffer.color.begin(), buffer.color.end(), colors);
    if (m.color.enabled)
        m.color.Update(buffer, colors);
    if (m.colorBySpeed.enabled)
        m.colorBySpeed.Update(buffer, colors);
    // With the module disabled, sheetFrames is left unwritten even when the caller passed an
    // array.
    if (sheetFrames != nullptr && m.uv.enabled)
        m.uv.EvaluateFrames(buffer, sheetFrames);
}

void TintParticleRecordColor(const ParticleModuleSet& m, const ParticleRecord& record, ColorRGBA32& color)
{
    if (m.color.enabled)
        m.color.UpdateSingle(record, color);
    if (m.colorBySpeed.enabled)
        m.colorBySpeed.UpdateSingle(record, color);
}
