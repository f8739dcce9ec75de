#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class MeshBuffers;
class SharedMeshData;

// settingsRaw: bit 0 packed into an atlas, bit 1 rectangle packing (clear:
// tight), bits 2 to 5 the packing rotation.
enum SpritePackingSettings : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpriteRectanglePacking = 1u << 1,
    kSpritePackingRotationShift = 2,
    kSpritePackingRotationMask = 0xFu << kSpritePackingRotationShift,
};

// What draws a sprite: the textures it samples, where its pixels lie in them,
// its CPU geometry and the GPU copy of it. Both geometry blocks are shared by
// reference count with the render nodes that draw them, so every change first
// makes the block private. The geometry flag asks for new texture
// coordinates, the buffers flag for new GPU buffers; a renderer about to draw
// honours them. Main thread, except the readers the flags name.
class SpriteRenderData
{
public:
    DECLARE_SERIALIZE(SpriteRenderData)

    SpriteRenderData();
    ~SpriteRenderData() { Release(); }
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // Deletes the GPU buffers and drops both references.
    void Release();
    void UnshareMeshData();
    void UnshareMeshBuffers();
    // One more reference; the caller ends it with SharedMeshData::Release. Any thread.
    SharedMeshData* AcquireSharedMeshData() const;
    SharedMeshData* AcquireUnsharedMeshData();

    // New texture coordinates from the vertex positions, when the geometry
    // flag asks and the texture resolves.
    void UpdateMesh(const Vector2f& pivot, const Rectf& rectangle);
    // New GPU buffers, when the buffers flag asks.
    void CreateMeshBuffers();
    // After the geometry was written elsewhere (a generated mesh): the GPU
    // buffers go and both flags are set.
    void MarkGeometryChanged();
    void SetDirty() { m_GeometryDirty = m_BuffersDirty = true; }

    // Geometry edits for generated meshes, on a private block: vertexCount
    // vertices with exactly the channels of the mask in the default formats
    // (values kept where the layout allows), and indexCount 16-bit indices.
    void ResizeVertices(uint32_t vertexCount, uint32_t channelMask);
    void ResizeIndices(uint32_t indexCount);

    const SharedMeshData* GetSharedMeshData() const { return m_MeshData; }
    SharedMeshData* GetSharedMeshData() { return m_MeshData; }
    const MeshBuffers* GetMeshBuffers() const { return m_Buffers; }
    bool IsGeometryDirty() const { return m_GeometryDirty; }
    bool AreBuffersDirty() const { return m_BuffersDirty; }
    int32_t GetPackingRotation() const { return static_cast<int32_t>((settingsRaw & kSpritePackingRotationMask) >> kSpritePackingRotationShift); }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f textureRectOffset{0.0f, 0.0f};
    Vector2f atlasRectOffset{-1.0f, -1.0f};
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;

private:
    friend struct SpriteRenderDataTransferAccess;

    SharedMeshData* m_MeshData;
    MeshBuffers* m_Buffers;
    bool m_GeometryDirty = true;
    bool m_BuffersDirty = true;
};

// The UVs of a sprite's own mesh: u = (p.x * t.x + t.y) / W and
// v = (p.y * t.z + t.w) / H against the texture's device size, mirrored in
// the packed rectangle by the rotation (1 u, 2 v, 3 both; above 3 nothing is
// written), then scaled by downscale. positions are 3 floats per vertex
// (stride bytes apart), uvs 2 floats (uvStride bytes apart).
struct SpriteUVParams
{
    Vector2f pivot;
    Rectf rectangle;
    Vector4f uvTransform;
    Rectf textureRect;
    Vector2f textureRectOffset;
    float downscale;
    int32_t rotation;
};
// A sprite mesh's vertices: exactly the channels of the mask in the default
// formats, values kept where the layout allows.
void ResizeSpriteMeshVertices(SharedMeshData& mesh, uint32_t vertexCount, uint32_t channelMask);

void GenerateSpriteUVs(const uint8_t* positions, uint32_t positionStride, uint8_t* uvs, uint32_t uvStride, uint32_t count, float textureWidth,
                       float textureHeight, const SpriteUVParams& params);
