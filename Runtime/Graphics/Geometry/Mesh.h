#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include "Runtime/Graphics/Geometry/BlendShapeData.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"

class Mesh;
class MessageIdentifier;
struct CompressedMesh;
class VertexDeclaration;
struct ColorRGBA32;
struct ColorRGBAf;
struct Vector2f;
struct Vector4f;

// The messages a mesh sends to its users.
extern MessageIdentifier kDidModifyMesh;       // "OnDidModifyMesh": geometry changed
extern MessageIdentifier kDidModifyMeshBounds; // "OnDidModifyMeshBounds": bounds recomputed
extern MessageIdentifier kDidDeleteMesh;       // "OnDidModifyMeshDelete": the mesh goes away (parameter: the mesh)
extern MessageIdentifier kMeshFilterChanged;   // "OnMeshFilterChanged"

// A user's node on a mesh's user list (a mesh renderer keeps one). Unlinks
// itself when destroyed. Main thread.
struct MeshUserNode
{
    MeshUserNode() = default;
    explicit MeshUserNode(Object* ownerObject) : owner(ownerObject) {}
    MeshUserNode(const MeshUserNode&) = delete;
    MeshUserNode& operator=(const MeshUserNode&) = delete;
    ~MeshUserNode() { Unlink(); }

    bool IsLinked() const { return previousNext != nullptr; }
    void Unlink();

    MeshUserNode* next = nullptr;
    MeshUserNode** previousNext = nullptr;
    Object* owner = nullptr;
};

// A party told when a mesh is deleted or its bounds were recomputed. Unlinks
// itself when destroyed. Main thread.
class MeshListener
{
public:
    MeshListener() = default;
    MeshListener(const MeshListener&) = delete;
    MeshListener& operator=(const MeshListener&) = delete;
    virtual ~MeshListener() { Unlink(); }
    virtual void OnMeshDeleted(Mesh& mesh) = 0;
    virtual void OnMeshBoundsRecomputed(Mesh& mesh) = 0;

    bool IsLinked() const { return m_PreviousNext != nullptr; }
    void Unlink();

private:
    friend class Mesh;
    MeshListener* m_Next = nullptr;
    MeshListener** m_PreviousNext = nullptr;
};

// Blend-shape positions (and normals) of up to four vertices at the channel
// weights, added to the accumulators: four x, then four y, then four z.
void ApplyBlendShapesToVertices(const float* weights, const BlendShapeData& shapes, const uint32_t vertices[4], float positions[12],
                                float* normals);

// What a draw of a mesh binds: index buffer and streams, the declaration and
// the channels the streams carry.
struct MeshDrawStreams
{
    VertexStreamSet streams;
    VertexDeclaration* declaration = nullptr;
    uint32_t availableChannels = 0;
};

// State bits of a mesh.
enum MeshStateBits : uint8_t
{
    kMeshVerticesDirty = 1u << 0,
    kMeshIndicesDirty = 1u << 1,
    kMeshDynamic = 1u << 2,
    kMeshBufferUsageFlag = 1u << 3,
    kMeshColorsInDeviceOrder = 1u << 4,
};

// Flags of Mesh::SetIndices.
enum MeshSetIndicesFlags : uint32_t
{
    kMeshIndices16Bit = 1,
    kMeshIndicesDefault = 4,
    kMeshIndicesReserveOnly = 8,
    kMeshIndicesWholeMeshRange = 16,
    kMeshIndicesNoSubMeshBounds = 32,
};

// Bits of m_MeshUsageFlags.
constexpr int32_t kMeshUsageBakeConvex = 2;
constexpr int32_t kMeshUsageBakeTriangles = 4;
// Transfer option: a compressed mesh is written with its raw geometry.
constexpr int32_t kTransferMeshRawGeometry = 0x4000;

// Kinds of baked collision meshes.
enum BakedCollisionMeshKind : int32_t
{
    kBakedTriangleMesh = 0,
    kBakedConvexMesh = 1,
};

// The geometry asset. Its CPU geometry is a shared, copy-on-write
// SharedMeshData and its GPU geometry a shared MeshBuffers record, rebuilt
// lazily from two dirty bits on the main thread. Every change runs on the
// main thread; readers on other threads hold references and never write.
class Mesh : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Mesh, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Mesh(MemoryLabel label);
    ~Mesh() override;

    void MainThreadCleanup() override;
    // Uploads and, for a non-readable mesh, drops its CPU copy.
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override { CreateBakedCollisionMeshes(); }
    // Meshes take part in dependency tracking.
    bool ClassQuerySlot12() const override { return true; }
    size_t GetDataMemorySize() const override;

    // ---- ownership ----
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedData; }
    // One more reference for the caller, who ends it with SharedMeshData::Release.
    SharedMeshData* AcquireSharedMeshData() const;
    MeshBuffers* AcquireMeshBuffers() const;
    // A snapshot for a render node: a reference on the shared data and the buffers.
    void AcquireMeshRenderingData(MeshRenderingData& data, Mesh* additionalMesh = nullptr) const;
    void UnshareMeshData();
    void UnshareMeshBuffers();
    // The mesh's block becomes data, whose reference the mesh takes over (it
    // must be the only one, under the mesh's label); its own is released. For
    // a caller about to rewrite the whole geometry.
    void AdoptSharedMeshData(SharedMeshData* data);
    // Whether a user or a listener hears of the mesh's changes.
    bool HasObservers() const { return m_Users != nullptr || m_Listeners != nullptr; }
    const MeshBuffers& GetMeshBuffers() const { return *m_Buffers; }

    // ---- GPU side ----
    bool HasDirtyBuffers() const { return (m_State & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0; }
    void UpdateMeshBuffers();
    bool GetVertexStreams(MeshDrawStreams& out, uint32_t requiredChannels, Mesh* additionalMesh, int32_t append);
    static bool GetMeshBuffersForDraw(const MeshRenderingData& data, uint32_t requiredChannels, MeshDrawStreams& out, int32_t append,
                                      bool useNormalStream);
    static bool PrepareSubMeshDrawParams(const MeshRenderingData& data, uint32_t requiredChannels, int32_t subMeshIndex, MeshDrawStreams& out,
                                         DrawBuffersRange& range, int32_t append);
    DrawBuffersRange GetSubMeshDrawRange(int32_t subMeshIndex, bool convertStrips) const;
    void DeleteMeshBuffers();

    // ---- queries ----
    uint32_t GetVertexCount() const { return m_SharedData->GetVertexCount(); }
    uint32_t GetIndexCount() const { return m_SharedData->GetIndexCount(); }
    uint32_t GetChannelMask() const { return m_SharedData->m_VertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const { return m_SharedData->m_VertexData; }
    int32_t GetSubMeshCount() const { return static_cast<int32_t>(m_SharedData->m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int32_t index) const { return m_SharedData->m_SubMeshes[static_cast<size_t>(index)]; }
    const uint16_t* GetSubMeshIndexPointer(int32_t index) const;
    int32_t GetPrimitiveCount() const;
    // 4 the skin, 2 and 1 the influence caches (built on first use); null otherwise.
    const void* GetBoneInfluences(int32_t bonesPerVertex);
    void SwapIndexBytes();
    // Null unless the channel has the format and at least the dimension.
    const uint8_t* GetChannelDataIfFormat(int channel, uint8_t format, uint8_t dimension, uint32_t& stride) const;
    void* GetBakedCollisionMesh(int32_t kind);

    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& box) { m_LocalAABB = box; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    BlendShapeData& GetWritableBlendShapeData() { return m_Shapes; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    dynamic_array<uint32_t>& GetWritableBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    uint32_t GetMeshID() const { return m_MeshID; }
    uint8_t GetState() const { return m_State; }
    bool IsDynamic() const { return (m_State & kMeshDynamic) != 0; }
    void SetDynamic(bool dynamic) { m_State = static_cast<uint8_t>(dynamic ? m_State | kMeshDynamic : m_State & ~kMeshDynamic); }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    bool CollisionMeshNeedsRebuild() const { return m_CollisionNeedsRebuild; }
    bool HasSkinCache() const { return m_SkinCacheIndex != -1 || !m_SkinCache.empty(); }

    // Direct access for loaders and tools: the caller marks what it changed.
    dynamic_array<Matrix4x4f>& GetWritableBindPoses() { UnshareMeshData(); return m_SharedData->m_BindPose; }
    dynamic_array<BoneWeights4>& GetWritableSkin() { UnshareMeshData(); return m_SharedData->m_Skin; }
    dynamic_array<uint8_t>& GetWritableIndexBuffer() { UnshareMeshData(); return m_SharedData->m_IndexBuffer; }
    dynamic_array<SubMesh>& GetWritableSubMeshes() { UnshareMeshData(); return m_SharedData->m_SubMeshes; }
    VertexData& GetWritableVertexData() { UnshareMeshData(); return m_SharedData->m_VertexData; }

    // ---- changing geometry ----
    void ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t forcedChannels, const VertexChannelFormat formats[kShaderChannelCount],
                        const uint32_t streamsLayout[kMaxVertexStreams]);
    void InitChannel(int channel);
    void FormatChannel(int channel, uint8_t format, uint8_t dimension);
    void RemoveChannel(int channel);
    void GetStreamsLayout(uint32_t layout[kMaxVertexStreams]) const;
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    void SetIndexData(int32_t subMesh, uint32_t count, const void* indices, int32_t topology, uint32_t flags);
    void UpdateSubMeshVertexRange(int32_t subMesh);
    void RecalculateBounds(bool notify = true);
    void RecalculateSubMeshBounds(int32_t subMesh, bool notify = true);
    void Clear(bool keepVertexLayout);
    // This mesh becomes the source with positions, normals and tangents
    // transformed by the matrix.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void SetChannelsDirty(uint32_t channelMask, bool indicesChanged);
    void NotifyObjectUsers(const MessageIdentifier& message);
    void ClearSkinCache();
    void ConvertUnsupportedChannelFormats();
    void SetColorByteOrder(bool rewrite);
    void RestoreColorByteOrder(bool rewrite);
    void CreateBakedCollisionMeshes();
    // Replaces the geometry from a compressed record (false, logged, mesh unchanged, when corrupt).
    friend bool DecompressCompressedMesh(const CompressedMesh& compressed, Mesh& mesh);

    // ---- scripting operations (checked; refusals are logged) ----
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUv(int32_t set, const float* values, int32_t dimension, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void GetColors32(dynamic_array<ColorRGBA32>& out) const;
    void GetColors(dynamic_array<ColorRGBAf>& out) const;
    void GetVertices(dynamic_array<Vector3f>& out) const;
    void GetIndices(dynamic_array<int32_t>& out, int32_t subMesh) const;
    void SetTriangles(const int32_t* indices, uint32_t count, int32_t subMesh, int32_t topology, bool calculateBounds);
    int32_t SetIndices(const void* indices, uint32_t count, int32_t subMesh, int32_t topology, uint32_t flags);

    // ---- users and listeners ----
    void AddUser(MeshUserNode& node);
    void AddListener(MeshListener& listener);
    // Tells the users and listeners the bounds changed, for a writer that set
    // them itself (RecalculateBounds tells them too).
    void SendBoundsNotifications();

private:
    friend struct MeshTransferAccess;
    void MarkGeometryChanged(uint32_t dirtyBits);
    void DeleteAuxiliaryBuffers();
    void ReleaseBakedCollisionMeshes();
    void* BakeCollisionMesh(int32_t kind);
    // From stored cooked bytes (not empty).
    static void* CreateCollisionMeshFromCookedData(int32_t kind, const void* bytes, uint32_t byteCount);
    void FreeSkinCacheArray() { m_SkinCache.clear_dealloc(); }
    bool HasBakedCollisionMesh() const { return m_BakedCollision[0] != nullptr || m_BakedCollision[1] != nullptr; }
    // A null or empty array removes the channel; else the count must be the
    // vertex count (logged when not: false) and the channel takes the values.
    bool SetChannelFromScript(int channel, uint8_t format, uint8_t dimension, const void* values, uint32_t elementSize, uint32_t count);
    void GetChannelFormatsOrDefaults(VertexChannelFormat formats[kShaderChannelCount]) const;

    SharedMeshData* m_SharedData;
    MeshBuffers* m_Buffers;
    uint8_t m_MeshCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    uint8_t m_State;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<uint8_t> m_SkinCache;
    uint32_t m_RootBoneNameHash;
    int32_t m_SkinCacheIndex;
    GfxBuffer* m_AuxiliaryBuffers[3];
    void* m_BakedCollision[2];
    bool m_CollisionNeedsRebuild;
    int32_t m_MeshUsageFlags;
    uint32_t m_MeshID;
    MeshUserNode* m_Users;
    MeshListener* m_Listeners;
};
