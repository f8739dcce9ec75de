#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"

class SharedMeshData;
class Sprite;
struct JobFence;

// Sliced and tiled sprite meshes: a sprite's rectangle cut by its nine-slice
// borders into up to nine patches and laid out for a chosen size, the
// corners at their own size, the edges stretched (sliced) or repeated
// (tiled) along one axis and the centre along both.

// Sprite meshes index with 16 bits; 65535 stays free.
constexpr uint32_t kMaxSpriteMeshVertices = 65534;
constexpr uint32_t kMaxSpriteMeshIndices = 196604;
constexpr int32_t kSpriteDrawModeSimple = 0;
constexpr int32_t kSpriteDrawModeSliced = 1;
constexpr int32_t kSpriteDrawModeTiled = 2;

// One patch: index row * 3 + column (rows bottom up, columns left to right);
// where it lies in the sprite (from the rectangle's lower-left corner) and in
// the mesh, in world units.
struct SpriteMeshPatch
{
    int32_t index;
    Vector2f sourcePosition;
    Vector2f sourceSize;
    Vector2f destinationPosition;
    Vector2f destinationSize;
};

// What the layout and the fill read, all in world units.
struct SpriteMeshLayoutInput
{
    Vector2f rectSize;      // the sprite rectangle
    Vector4f borders;       // left, bottom, right, top
    Vector2f pivot;
    Vector2f size;          // the drawn size; components may be negative
    int32_t drawMode;       // 2 tiled, every other value sliced
    bool adaptive;
    float threshold;
};

// Writes up to nine patches into patches; answers how many.
int32_t LayOutSpriteMeshPatches(const SpriteMeshLayoutInput& input, SpriteMeshPatch patches[9]);
// The vertices and indices the patches need, summed as the fill writes them.
void CountSpriteMeshGeometry(const SpriteMeshLayoutInput& input, const SpriteMeshPatch* patches, int32_t patchCount, uint32_t& vertices,
                             uint32_t& indices);

// At least one and at most the limit of each.
inline bool SpriteMeshFitsLimits(uint32_t vertices, uint32_t indices)
{
    return vertices >= 1 && vertices <= kMaxSpriteMeshVertices && indices >= 1 && indices <= kMaxSpriteMeshIndices;
}

// Sizes meshData for the sliced or tiled mesh of the sprite and schedules
// its fill on the fence (a job still pending there completes first); the job
// owns the one reference to meshData handed in. Too much geometry, or none,
// writes a single quad over the whole size now, releases the reference and
// answers false. Without a job system the fill runs at once. Main thread.
bool GenerateNineSliceSpriteMesh(JobFence& fence, SharedMeshData* meshData, const Vector2f& size, int32_t drawMode, bool adaptive, const Sprite& sprite,
                                 float threshold);
