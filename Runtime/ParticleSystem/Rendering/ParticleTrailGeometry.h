#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GeometryJobs.h"

class ParticleBuffer;
class TrailModule;
struct ParticleModuleSet;

constexpr uint32_t kParticleTrailStride = 24;
constexpr uint32_t kParticleTrailLightingStride = 52;

// What one trail request reads, filled on the main thread.
struct ParticleTrailJobData
{
    Matrix4x4f pointMatrix;  // trail points to camera space
    Matrix4x4f outputMatrix; // camera space to world space
    Matrix4x4f systemMatrix; // the system's local-to-world, for the heads of world-space trails
    Vector3f systemScale{1.0f, 1.0f, 1.0f};
    bool meshMode = false;   // widths from three sizes take their cube root
    bool worldPoints = false; // points in world space, particles simulated locally
};

// The trail vertex stride of the module's settings.
uint32_t GetParticleTrailStride(const TrailModule& trail);

// One strip through the ribbons of every particle with trail points (buffer
// order), joined by a repeated first and last vertex: per particle the head
// (its current position) and its points newest first, two vertices each,
// shaped by the line builder, with the module's widths, colours and u
// coordinates. `colors` are the particles' render colours (null: white).
// Stops before a ribbon that would pass `reservedVertices`; answers the
// vertices written.
size_t GenerateParticleTrailVertices(uint8_t* output, size_t reservedVertices, const ParticleTrailJobData& job, const TrailModule& trail,
                                     const ParticleBuffer& particles, const ColorRGBA32* colors);

// One trail request as the device's geometry-job service runs it.
struct ParticleTrailJobItem
{
    GeometryJobChunkItem head{nullptr, nullptr, 0, 0, 0};
    ParticleTrailJobData job;
    const ParticleBuffer* particles = nullptr;
    const ParticleModuleSet* modules = nullptr;
    // The reference the item holds on the particles, dropped by the clean-up.
    ParticleBuffer* reference = nullptr;
};

// The job function of ScheduleGeometryJobs over ParticleTrailJobItem heads.
void ParticleTrailJob(void* items, uint32_t index);
