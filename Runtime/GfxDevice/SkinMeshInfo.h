#pragma once
// What one skinning job needs of a mesh, as the main thread prepared it: the
// header of a skin job record (Runtime/Graphics/Geometry/SkinJobRecord.h),
// which owns the block the pointers below point into. The device reads it
// when it skins on the GPU.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class Matrix4x4f;
class SharedMeshData;
struct BlendShapeData;

struct SkinMeshInfo
{
    int32_t bonesPerVertex = 0;            // 1, 2 or 4
    const void* boneInfluences = nullptr;  // the mesh's influence records for that count
    int32_t boneCount = 0;
    int32_t vertexCount = 0;
    Matrix4x4f* boneMatrices = nullptr;    // in the record's block; null without bones
    float* blendShapeWeights = nullptr;    // in the record's block, after the matrices; null without weights
    int32_t blendShapeWeightCount = 0;
    const BlendShapeData* blendShapeData = nullptr;
    JobFence fence;                        // the job working on the record; empty when none
    uint8_t flag = 0;                      // 1 at creation
    uint8_t secondFlag = 0;
    SharedMeshData* sharedData = nullptr;  // a reference taken for the job, or null
    std::atomic<int32_t> refCount{0};
};
