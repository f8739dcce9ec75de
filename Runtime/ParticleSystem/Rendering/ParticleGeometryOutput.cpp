/*
 * Decides whether a renderer's geometry can serve a camera again, and records the camera values
 * that this decision compares later. The chunk handle is tested too but not recorded here, so
 * whoever schedules the geometry has to store it.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryOutput.h"

#include <cstring>

namespace
{
// Bit comparison also lets a matrix holding NaNs match an identical copy of itself, which a float
// comparison would refuse.
bool SameParticleCameraBits(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(Matrix4x4f)) == 0; }
} // namespace

bool CanReuseParticleGeometry(const ParticleGeometryOutput& output, const DynamicVBO& vbo, uint32_t cullingMask, const Matrix4x4f& viewMatrix,
                              const Matrix4x4f& viewProjectionMatrix)
{
    return vbo.IsHandleValid(output.chunk) && output.cullingMask == cullingMask && SameParticleCameraBits(output.viewMatrix, viewMatrix) &&
           SameParticleCameraBits(output.viewProjectionMatrix, viewProjectionMatrix);
}

void RecordParticleGeometryCamera(ParticleGeometryOutput& output, uint32_t cullingMask, const Matrix4x4f& viewMatrix,
                                  const Matrix4x4f& viewProjectionMatrix)
{
    output.cullingMask = cullingMask;
    output.viewMatrix = viewMatrix;
    output.viewProjectionMatrix = viewProjectionMatrix;
}
