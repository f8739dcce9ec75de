#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;
class Transform;
struct CullResults;
struct ShaderPassContext;

// One glow around a point; positions are refreshed at every render.
struct HaloEntry
{
    Transform* transform = nullptr;
    Vector3f worldPosition;
    Vector3f viewPosition;
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    int32_t handle = 0;
    int32_t layerMask = 1;
};

// Halo geometry jobs take at most this many entries; each halo is a strip of
// 21 vertices of 24 bytes (position, colour, one texture coordinate).
constexpr int32_t kHaloJobBlockEntries = 64;
constexpr int32_t kHaloVerticesPerHalo = 21;
constexpr int32_t kHaloVertexStride = 24;

// One job's block: its entries, the camera position and whether the camera
// renders in stereo (world-space geometry then).
struct HaloJobBlock;

// Every halo of the process, lights' and halo components' alike, in the order
// they were added. Main thread.
class HaloManager
{
public:
    int32_t Add();
    void Update(int32_t handle, Transform& transform, ColorRGBA32 color, float size, int32_t layerMask);
    void Remove(int32_t handle);
    // Draws the halos in front of the current camera.
    void Render(const CullResults& results, ShaderPassContext& context, const Matrix4x4f& worldToCamera);

    const std::vector<HaloEntry>& GetEntries() const { return m_Entries; }

private:
    HaloEntry* Find(int32_t handle);
    std::vector<HaloEntry> m_Entries;
};

// Made with the camera registry, freed with it; null outside.
HaloManager* GetHaloManagerPtr();
void CreateHaloManager();
void DestroyHaloManager();

// Writes the 21 vertices of each entry of one block. Job thread.
void BuildHaloGeometryJob(void* jobData, uint32_t index);
