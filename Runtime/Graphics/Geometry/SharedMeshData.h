#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Geometry/VertexData.h"
#include "Runtime/Serialize/SerializeTraits.h"

class GfxBuffer;
class MeshVertexFormat;
struct GfxBufferDesc;


// One range of a mesh's index buffer drawn with one topology. Strip and quad
// sub-meshes also get a triangle-list copy at upload, placed after the CPU
// indices in the GPU index buffer (the converted fields).
struct SubMesh
{
    DECLARE_SERIALIZE(SubMesh)

    uint32_t convertedFirstByte;
    uint32_t convertedIndexCount;
    AABB localAABB;
    uint32_t firstByte;
    uint32_t indexCount;
    int32_t topology; // GfxPrimitiveType
    uint32_t firstVertex;
    uint32_t vertexCount;
};

struct BoneWeights4
{
    DECLARE_SERIALIZE(BoneWeights4)

    float weight[4];
    int32_t boneIndex[4];

    bool operator==(const BoneWeights4&) const = default;
};

struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

// The CPU geometry of a mesh, shared by reference count: the mesh holds one
// reference and readers (render nodes being drawn, the device during an
// upload) take more. Whoever changes it first makes it private (copy on
// write), so a holder's block never changes under it. Counts change
// atomically on any thread; the fields are written only by the main thread
// while it holds the only reference.
class SharedMeshData
{
public:
    explicit SharedMeshData(MemoryLabel label);
    ~SharedMeshData();
    SharedMeshData(const SharedMeshData&) = delete;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    // A new block (count 1, 16-byte aligned) under the label.
    static SharedMeshData* Create(MemoryLabel label);
    // A deep copy of source under source's label, count 1.
    static SharedMeshData* CreateCopy(const SharedMeshData& source);
    // What a mesh's Clear leaves of source, as a new block (count 1): the bind
    // poses and bone influences, no vertices, indices or skin, and the vertex
    // layout without vertices when keepVertexLayout holds (always when source
    // has no vertices). A mesh whose block others still read clears into this
    // instead of copying everything it is about to drop.
    static SharedMeshData* CreateClearedCopy(const SharedMeshData& source, bool keepVertexLayout);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the block at 0 (after a full barrier). Any thread.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // Whether this is the only reference, with acquire ordering: a caller that
    // then writes the record in place sees the other holders' reads done.
    bool IsSoleReference() const { return m_RefCount.load(std::memory_order_acquire) == 1; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Label); }

    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_IndexBuffer.size() / 2); }
    const uint16_t* GetIndices() const { return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data()); }
    uint16_t* GetIndices() { return reinterpret_cast<uint16_t*>(m_IndexBuffer.data()); }

    int32_t m_Label;
    std::atomic<int32_t> m_RefCount;
    VertexData m_VertexData;
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<BoneWeights4> m_Skin;
    dynamic_array<BoneWeights2> m_TwoBoneInfluences;
    dynamic_array<int32_t> m_OneBoneInfluences;
};

// One vertex stream of a mesh's GPU geometry.
struct MeshStreamBuffer
{
    GfxBuffer* buffer;
    uint32_t stride;
};

// The GPU geometry of a mesh, shared like SharedMeshData: render nodes and
// command buffers that still hold an old record keep drawing the buffers it
// names. Buffers are deleted only by the mesh (ReleaseAll).
class MeshBuffers
{
public:
    explicit MeshBuffers(MemoryLabel label);
    static MeshBuffers* Create(MemoryLabel label);
    // A record naming the same buffers and format, count 1.
    static MeshBuffers* CreateCopy(const MeshBuffers& source);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // As SharedMeshData's: the only reference, with acquire ordering.
    bool IsSoleReference() const { return m_RefCount.load(std::memory_order_acquire) == 1; }

    // Deletes every buffer through the device (when there is one) and forgets the format.
    void ReleaseAll();

    int32_t m_Label;
    std::atomic<int32_t> m_RefCount;
    GfxBuffer* m_IndexBuffer;
    MeshStreamBuffer m_Streams[kMaxVertexStreams];
    MeshVertexFormat* m_VertexFormat;
};

// A device buffer shared by reference count (the native canvas's streams).
struct GeometryBuffer
{
    int32_t label;
    std::atomic<int32_t> refCount;
    GfxBuffer* buffer;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // The record to draw from: record itself when it holds the only
    // reference and its buffer has the description (or, with allowLarger, at
    // least its size); otherwise one reference of record is dropped and a new
    // record with a new buffer (no data) is made. Main thread.
    static GeometryBuffer* Prepare(GeometryBuffer* record, const GfxBufferDesc& desc, bool allowLarger);
};

// What a render node keeps of a mesh while it draws: one reference on each
// member. Taking it costs a few atomic increments; Release drops them.
struct MeshRenderingData
{
    SharedMeshData* sharedData = nullptr;
    SharedMeshData* additionalSharedData = nullptr;
    MeshBuffers* buffers = nullptr;
    MeshBuffers* additionalBuffers = nullptr;
    int32_t rendererInstanceID = 0;
    GeometryBuffer* geometryBuffers[2] = {nullptr, nullptr};

    void AddRefAll();
    void Release();
};

// Number of strip positions k in [0, count - 3] whose three indices are
// pairwise different.
uint32_t CountStripTriangles(const uint16_t* indices, uint32_t count);
// Those triangles, the first two indices swapped at odd positions; answers
// the number of indices written (3 per triangle).
uint32_t StripToTriangles(const uint16_t* indices, uint32_t count, uint16_t* out);
