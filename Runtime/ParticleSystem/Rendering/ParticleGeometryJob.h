#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshBatches.h"

class ParticleBuffer;
struct ParticleModuleSet;

// One request of a camera's particle chunk as the device's geometry-job
// service runs it: the device's head first (it fills the pointers), then what
// the job reads. An item without job data is the shared quad index list.
struct ParticleGeometryJobItem
{
    GeometryJobChunkItem head{nullptr, nullptr, 0, 0, 0};
    const ParticleGeometryJobData* job = nullptr;
    const ParticleBuffer* particles = nullptr;
    // With modules the job computes the scratch itself (render colours,
    // draw order); without, it uses the one given.
    const ParticleModuleSet* modules = nullptr;
    // The reference the item holds on the particles, dropped by the clean-up.
    ParticleBuffer* reference = nullptr;
    ParticleSheetState sheet;
    ParticleGeometryScratch scratch;
    // Mesh particles: the main thread's batches with their mesh references
    // (dropped by the clean-up), and where the job writes the batches it cut.
    ParticleMeshBatches meshes;
    ParticleMeshBatchTable* meshTable = nullptr;
};

// The job function of ScheduleGeometryJobs over ParticleGeometryJobItem
// heads: writes the shared quad list, or the request's billboard or mesh
// vertices.
// A request whose memory could not be had writes nothing.
void ParticleGeometryJob(void* items, uint32_t index);
