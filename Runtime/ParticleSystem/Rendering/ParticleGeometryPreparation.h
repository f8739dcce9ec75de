#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class BaseRenderer;
class Camera;
class GfxDevice;
class ParticleSystem;
class ParticleSystemRenderer;
struct ParticleGeometryJobData;

// What the geometry of one camera (or shadow view) is built for.
struct ParticleCameraView
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Matrix4x4f viewProjection = Matrix4x4f::identity;
    Vector3f velocity{0.0f, 0.0f, 0.0f}; // world space
    uint32_t cullingMask = 0xFFFFFFFFu;
    float farClip = 1000.0f;
    float farPlaneWidth = 0.0f; // the viewport's world width at the far clip distance
    bool orthographic = false;
};

ParticleCameraView MakeParticleCameraView(const Camera& camera, const Matrix4x4f& worldToCamera);

// The main-thread part of a request: the matrices of the system and the
// camera, the size limits, the sheet word, the system's scale, the copy of
// the renderer's settings, then the camera-derived terms the generators
// read (camera velocity in view space, the horizontal and vertical bases,
// the normal blend).
void FillParticleGeometryJobData(const ParticleSystemRenderer& renderer, const ParticleSystem& system, const ParticleCameraView& view,
                                 ParticleGeometryJobData& job);

// Lays the renderers' particles into one chunk of the device's streaming
// buffer and schedules the jobs that write it: a renderer whose geometry of
// this frame was built for the same camera keeps it; the others record the
// camera and where their geometry lies (or that they have none). Each job
// holds a reference on its system's particles until the device's clean-up.
// Main thread.
void PrepareParticleGeometryJobs(GfxDevice& device, BaseRenderer* const* renderers, int32_t count, const ParticleCameraView& view);

// The renderer-kind-7 visibility callback that culling and single-renderer
// draws invoke; registered with the particle renderer's type.
void RegisterParticleGeometryPreparation();
void UnregisterParticleGeometryPreparation();
