#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshBatches.h"

class MeshVertexFormat;

// Where a renderer's geometry of the current frame lives, and for which
// camera it was built.
struct ParticleGeometryOutput
{
    DynamicVBOChunkHandle chunk;
    DynamicVBOChunkHandle trailChunk;
    MeshVertexFormat* vertexFormat = nullptr; // interned, not owned
    uint32_t stride = 0;
    int32_t renderMode = 0;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    uint32_t particleCount = 0;
    uint32_t trailCount = 0;
    uint32_t trailByteOffset = 0;
    bool trailLighting = false; // 52-byte trail vertices
    uint32_t cullingMask = 0;
    // Mesh particles: the main thread's batches (without their references)
    // and the batches the job wrote, which the draws use once the chunk is
    // finished.
    ParticleMeshBatches meshBatches;
    ParticleMeshBatchTable drawnMeshBatches;
    Matrix4x4f viewMatrix;
    Matrix4x4f viewProjectionMatrix;
};

// True when the geometry still lies in the streaming buffer's current frame
// and was built for the same culling mask and the same matrices, element by
// element as bit patterns (so -0 and 0 differ and NaNs never match wrongly).
bool CanReuseParticleGeometry(const ParticleGeometryOutput& output, const DynamicVBO& vbo, uint32_t cullingMask, const Matrix4x4f& viewMatrix,
                              const Matrix4x4f& viewProjectionMatrix);

// Records the camera the geometry is being built for.
void RecordParticleGeometryCamera(ParticleGeometryOutput& output, uint32_t cullingMask, const Matrix4x4f& viewMatrix,
                                  const Matrix4x4f& viewProjectionMatrix);
