/*
 * Holds a mesh's geometry and keeps what is derived from it in step. CPU data lives in a
 * reference-counted SharedMeshData and GPU buffers in MeshBuffers, and edits call UnshareMeshData
 * first so that other holders keep the block they have. SetChannelsDirty and MarkGeometryChanged
 * then set dirty bits in m_State, flag baked collision for a rebuild, free the skin cache and
 * message the linked users. MainThreadCleanup tells users and listeners while the data still
 * exists and then releases it; the destructor covers objects that were destroyed without that
 * step.
 */
#include "Runtime/Graphics/Geometry/Mesh.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/VersionedIndexPool.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/SkipReferenceMarking.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/VertexDataConversion.h"

MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", 0, &NativeType::Mesh);
MessageIdentifier kDidModifyMeshBounds("OnDidModifyMeshBounds", 0);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", 0);
MessageIdentifier kMeshFilterChanged("OnMeshFilterChanged", 0);

namespace
{
// Mesh IDs: render nodes carry them, GPU instancing groups by them.
struct MeshIDPool : VersionedIndexPool
{
    MeshIDPool() : VersionedIndexPool(kMemUtility) {}
};
RuntimeStatic<MeshIDPool> s_MeshIDGenerator("MeshIDGenerator", "Mesh", kMemResource, true, 0, 16);

// An extra stream that carries only normals.
StaticMeshVertexFormat s_NormalOnlyFormat(kShaderChannelMaskNormal);

// Both back ends read 8-bit colours in their stored byte order: converting
// between the two orders changes no byte, only the mesh's flag.
constexpr bool kDeviceColorOrderFlag = true;

} // namespace

MeshVertexFormat* GetNormalOnlyVertexFormat() { return s_NormalOnlyFormat.GetVertexFormat(); }

// previousNext holds the address of the pointer that leads to this node, either the list head or
// the previous node's next. The node can therefore leave without knowing its mesh, and the head
// needs no special case.
void MeshUserNode::Unlink()
{
    if (previousNext == nullptr)
        return;
    *previousNext = next;
    if (next != nullptr)
        next->previousNext = previousNext;
    // Cleared so that a second Unlink returns at once and the node can join another list.
    next = nullptr;
    previousNext = nullptr;
}

// Works like MeshUserNode::Unlink: a null m_PreviousNext means the listener is on no list.
void MeshListener::Unlink()
{
    if (m_PreviousNext == nullptr)
        return;
    *m_PreviousNext = m_Next;
    if (m_Next != nullptr)
        m_Next->m_PreviousNext = m_PreviousNext;
    m_Next = nullptr;
    m_PreviousNext = nullptr;
}

// A new mesh begins readable and with both dirty bits set. Its ID stays 0 until AwakeAfterLoad
// allocates one.
Mesh::Mesh(MemoryLabel label)
    : NamedObject(label), m_SharedData(SharedMeshData::Create(label)), m_Buffers(MeshBuffers::Create(label)), m_MeshCompression(0),
      m_IsReadable(true), m_KeepVertices(false), m_KeepIndices(false), m_State(kMeshVerticesDirty | kMeshIndicesDirty),
      m_LocalAABB(AABB::zero), m_BoneNameHashes(label), m_SkinCache(kMemVertexData), m_RootBoneNameHash(0), m_SkinCacheIndex(-1),
      m_AuxiliaryBuffers{}, m_BakedCollision{}, m_CollisionNeedsRebuild(false), m_MeshUsageFlags(0), m_MeshID(0), m_Users(nullptr),
      m_Listeners(nullptr)
{
    // There is one empty sub-mesh from the start, the same state Clear leaves behind.
    m_SharedData->m_SubMeshes.push_back(SubMesh{});
}

Mesh::~Mesh()
{
    // Objects destroyed without their clean-up (never registered) still give
    // back what they hold.
    while (m_Users != nullptr)
        m_Users->Unlink();
    while (m_Listeners != nullptr)
        m_Listeners->Unlink();
    // MainThreadCleanup sets these pointers to null and the ID to 0, so after it has run nothing
    // is released twice.
    if (m_Buffers != nullptr)
    {
        DeleteMeshBuffers();
        m_Buffers->Release();
    }
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (m_MeshID != 0 && s_MeshIDGenerator.Get() != nullptr)
        s_MeshIDGenerator->Release(m_MeshID);
}

size_t Mesh::GetDataMemorySize() const
{
    // Sums vertex, index, skin and bind-pose bytes. Blend shapes and the derived one-bone and
    // two-bone arrays are not counted.
    const SharedMeshData& data = *m_SharedData;
    return static_cast<size_t>(data.m_VertexData.GetDataSize()) + data.m_IndexBuffer.size() + data.m_Skin.size() * sizeof(BoneWeights4) +
           data.m_BindPose.size() * sizeof(Matrix4x4f);
}

// Users and listeners are told before anything is released, so they can still read the mesh while
// handling the news.
void Mesh::MainThreadCleanup()
{
    MessageData data(&NativeType::Mesh, static_cast<const void*>(this));
    for (MeshUserNode* node = m_Users; node != nullptr;)
    {
        // Read before the message goes out, because the receiver may unlink its node while
        // handling it.
        MeshUserNode* next = node->next;
        if (node->owner != nullptr)
            SendMessageAnyToObject(node->owner, kDidDeleteMesh, data);
        node = next;
    }
    // Unlink moves m_Users on to the next node, so this loop ends once the nodes whose owners did
    // not unlink themselves are gone.
    while (m_Users != nullptr)
        m_Users->Unlink();
    for (MeshListener* listener = m_Listeners; listener != nullptr;)
    {
        MeshListener* next = listener->m_Next;
        listener->OnMeshDeleted(*this);
        listener = next;
    }
    while (m_Listeners != nullptr)
        m_Listeners->Unlink();
    ReleaseBakedCollisionMeshes();
    if (m_Buffers != nullptr)
    {
        DeleteMeshBuffers();
        m_Buffers->Release();
        m_Buffers = nullptr;
    }
    if (m_SharedData != nullptr)
    {
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    // The ID goes back to the pool just once: it is zeroed below, and the destructor skips an ID
    // of 0.
    if (m_MeshID != 0 && s_MeshIDGenerator.Get() != nullptr)
        s_MeshIDGenerator->Release(m_MeshID);
    m_MeshID = 0;
    Super::MainThreadCleanup();
}

void Mesh::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ClearSkinCache();
    // Comes before the upload because a converted channel is rebuilt and marks the vertices dirty.
    ConvertUnsupportedChannelFormats();
    if (HasDirtyBuffers())
        UpdateMeshBuffers();
    // CPU data is dropped after the buffers were updated from it, never before. Skinned meshes
    // keep theirs even when they are not readable.
    if (!m_IsReadable && m_SharedData->m_Skin.empty())
    {
        // Unsharing first leaves the arrays intact for anyone else who holds the same block.
        UnshareMeshData();
        if (!m_KeepVertices)
            m_SharedData->m_VertexData.ReleaseData();
        if (!m_KeepIndices)
            m_SharedData->m_IndexBuffer.clear_dealloc();
    }
    if (m_MeshID == 0 && s_MeshIDGenerator.Get() != nullptr)
        m_MeshID = s_MeshIDGenerator->Allocate();
}

// ---- ownership ------------------------------------------------------------------

SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    // The caller owns the added reference and must release it. While it is held, UnshareMeshData
    // sees a shared block and gives the mesh a copy before a change, so the caller's block is not
    // edited through that path.
    m_SharedData->AddRef();
    return m_SharedData;
}

MeshBuffers* Mesh::AcquireMeshBuffers() const
{
    m_Buffers->AddRef();
    return m_Buffers;
}

void Mesh::AcquireMeshRenderingData(MeshRenderingData& data, Mesh* additionalMesh) const
{
    data = MeshRenderingData{};
    data.sharedData = m_SharedData;
    data.buffers = m_Buffers;
    if (additionalMesh != nullptr)
    {
        data.additionalSharedData = additionalMesh->m_SharedData;
        data.additionalBuffers = additionalMesh->m_Buffers;
    }
    // References are taken in one step after the pointers are set, so the additional mesh's
    // pointers must be filled in before this.
    data.AddRefAll();
}

// Copy on write: a sole owner edits in place, anyone else gets a copy. References and pointers
// into the shared data taken before this call may belong to the old block afterwards, so fetch
// them again.
void Mesh::UnshareMeshData()
{
    if (m_SharedData->IsSoleReference())
        return;
    // The copy is made while this mesh still holds its reference, since the old block may go away
    // after the release.
    SharedMeshData* copy = SharedMeshData::CreateCopy(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

// Takes over the caller's reference without adding one. The current block is released first, so
// passing that same block needs an extra reference. No dirty bit is set here.
void Mesh::AdoptSharedMeshData(SharedMeshData* data)
{
    m_SharedData->Release();
    m_SharedData = data;
}

void Mesh::UnshareMeshBuffers()
{
    if (m_Buffers->IsSoleReference())
        return;
    MeshBuffers* copy = MeshBuffers::CreateCopy(*m_Buffers);
    m_Buffers->Release();
    m_Buffers = copy;
}

// Unsharing comes first so that ReleaseAll works on buffers no other holder refers to. Both dirty
// bits are set because nothing is uploaded any more.
void Mesh::DeleteMeshBuffers()
{
    UnshareMeshBuffers();
    m_Buffers->ReleaseAll();
    DeleteAuxiliaryBuffers();
    m_State |= kMeshVerticesDirty | kMeshIndicesDirty;
}

void Mesh::DeleteAuxiliaryBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    for (GfxBuffer*& buffer : m_AuxiliaryBuffers)
    {
        if (buffer != nullptr && device != nullptr)
            device->DeleteBuffer(buffer);
        // Cleared even without a device, so no stale pointer is left behind.
        buffer = nullptr;
    }
}

// ---- queries ----------------------------------------------------------------------

const uint16_t* Mesh::GetSubMeshIndexPointer(int32_t index) const
{
    const SharedMeshData& data = *m_SharedData;
    if (index < 0 || static_cast<size_t>(index) >= data.m_SubMeshes.size() || data.m_IndexBuffer.empty())
        return nullptr;
    // A sub-mesh that starts at or past the end of the buffer, such as an empty one added last,
    // gives null rather than a pointer past the data.
    const uint32_t firstByte = data.m_SubMeshes[static_cast<size_t>(index)].firstByte;
    if (firstByte >= data.m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + firstByte);
}

int32_t Mesh::GetPrimitiveCount() const
{
    // Counts what is drawn per topology: 12 indices make 4 triangles, 6 lines or 12 points. Twelve
    // quad indices are 3 quads and count as 6 triangles, and a strip of 5 indices has 3 triangles.
    int32_t total = 0;
    for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
    {
        const int32_t count = static_cast<int32_t>(subMesh.indexCount);
        switch (subMesh.topology)
        {
            case kPrimitiveTriangles: total += count / 3; break;
            case kPrimitiveTriangleStrip: total += count - 2; break;
            case kPrimitiveQuads: total += count / 4 * 2; break;
            case kPrimitiveLines: total += count / 2; break;
            case kPrimitiveLineStrip: total += count - 1; break;
            case kPrimitivePoints: total += count; break;
            default: break;
        }
    }
    return total;
}

// Gives skin data for 4, 2 or 1 bones per vertex, and null for other counts or a mesh without a
// skin. The smaller forms are built on first request and kept in the shared data, so the returned
// pointer lasts until ClearSkinCache or a change of the skin.
const void* Mesh::GetBoneInfluences(int32_t bonesPerVertex)
{
    SharedMeshData& data = *m_SharedData;
    if (data.m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4: return data.m_Skin.data();
        case 2:
            if (data.m_TwoBoneInfluences.empty())
            {
                data.m_TwoBoneInfluences.resize_uninitialized(data.m_Skin.size(), true);
                for (size_t i = 0; i < data.m_Skin.size(); ++i)
                {
                    const BoneWeights4& skin = data.m_Skin[i];
                    BoneWeights2& out = data.m_TwoBoneInfluences[i];
                    // The two kept weights are scaled to add up to 1 again: 0.4 and 0.1 become 0.8
                    // and 0.2.
                    const float sum = skin.weight[0] + skin.weight[1];
                    // Weights that give nothing to the first two bones put the
                    // vertex on its first bone instead of dividing by zero.
                    if (sum > 0.0f)
                    {
                        const float r = 1.0f / sum;
                        out.weight[0] = skin.weight[0] * r;
                        out.weight[1] = skin.weight[1] * r;
                    }
                    else
                    {
                        out.weight[0] = 1.0f;
                        out.weight[1] = 0.0f;
                    }
                    out.boneIndex[0] = skin.boneIndex[0];
                    out.boneIndex[1] = skin.boneIndex[1];
                }
            }
            return data.m_TwoBoneInfluences.data();
        case 1:
            if (data.m_OneBoneInfluences.empty())
            {
                data.m_OneBoneInfluences.resize_uninitialized(data.m_Skin.size(), true);
                for (size_t i = 0; i < data.m_Skin.size(); ++i)
                    data.m_OneBoneInfluences[i] = data.m_Skin[i].boneIndex[0];
            }
            return data.m_OneBoneInfluences.data();
        default: return nullptr;
    }
}

void Mesh::SwapIndexBytes()
{
    UnshareMeshData();
    dynamic_array<uint8_t>& bytes = m_SharedData->m_IndexBuffer;
    // Swaps the two bytes of each 16-bit index, so 0x0102 becomes 0x0201. Writing the test as i +
    // 1 < size handles an empty buffer without wrapping and leaves an odd last byte alone.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

const uint8_t* Mesh::GetChannelDataIfFormat(int channel, uint8_t format, uint8_t dimension, uint32_t& stride) const
{
    const VertexData& vertices = m_SharedData->m_VertexData;
    const ChannelInfo& info = vertices.GetChannel(channel);
    // Callers get a stride of 1 with a null result. The dimension is a minimum: a request for
    // three floats also accepts a channel of four.
    stride = 1;
    if (!vertices.HasChannel(channel) || info.format != format || info.dimension < dimension)
        return nullptr;
    const VertexChannelData data = vertices.GetChannelData(channel);
    stride = data.stride;
    return data.pointer;
}

// Baked collision meshes are kit meshes of the physics module: without it a
// mesh bakes none and keeps none of its stored ones.
void* Mesh::BakeCollisionMesh(int32_t kind)
{
    IPhysics* physics = GetIPhysics();
    return physics != nullptr ? physics->CreateCookedMesh(*this, kind == kBakedConvexMesh, false, Matrix4x4f::identity, 0, 0.0f) : nullptr;
}

void* Mesh::CreateCollisionMeshFromCookedData(int32_t kind, const void* bytes, uint32_t byteCount)
{
    IPhysics* physics = GetIPhysics();
    return physics != nullptr ? physics->CreateMeshFromCookedData(kind == kBakedConvexMesh, bytes, byteCount) : nullptr;
}

void* Mesh::GetBakedCollisionMesh(int32_t kind)
{
    // The kind is used as an array index below, so other values are turned away first.
    if (kind != kBakedTriangleMesh && kind != kBakedConvexMesh)
        return nullptr;
    // Baked on first request and kept. If baking gives null, for instance without the physics
    // module, the slot stays empty and the next call tries again.
    if (m_BakedCollision[kind] == nullptr)
        m_BakedCollision[kind] = BakeCollisionMesh(kind);
    return m_BakedCollision[kind];
}

void Mesh::CreateBakedCollisionMeshes()
{
    // Bakes the kinds the usage flags ask for, and leaves a slot that is already filled as it is.
    if ((m_MeshUsageFlags & kMeshUsageBakeTriangles) != 0 && m_BakedCollision[kBakedTriangleMesh] == nullptr)
        m_BakedCollision[kBakedTriangleMesh] = BakeCollisionMesh(kBakedTriangleMesh);
    if ((m_MeshUsageFlags & kMeshUsageBakeConvex) != 0 && m_BakedCollision[kBakedConvexMesh] == nullptr)
        m_BakedCollision[kBakedConvexMesh] = BakeCollisionMesh(kBakedConvexMesh);
}

void Mesh::ReleaseBakedCollisionMeshes()
{
    // A mesh holds baked meshes only while the module that made them is there.
    if (IPhysics* physics = GetIPhysics())
    {
        // The two kinds go back through different physics calls, so a mesh must sit in the slot of
        // its own kind.
        if (m_BakedCollision[kBakedTriangleMesh] != nullptr)
            physics->ReleaseKitMesh(m_BakedCollision[kBakedTriangleMesh]);
        if (m_BakedCollision[kBakedConvexMesh] != nullptr)
            physics->ReleaseKitConvexMesh(m_BakedCollision[kBakedConvexMesh]);
    }
    m_BakedCollision[0] = m_BakedCollision[1] = nullptr;
}

// ---- changing geometry ----------------------------------------------------------

void Mesh::GetStreamsLayout(uint32_t layout[kMaxVertexStreams]) const
{
    // Skinned meshes and meshes with blend shapes use the fixed split of channels over streams.
    // Other meshes keep the split they have.
    if (!m_SharedData->m_Skin.empty() || !m_Shapes.channels.empty())
    {
        std::copy(kSplitStreamChannels, kSplitStreamChannels + kMaxVertexStreams, layout);
        return;
    }
    m_SharedData->m_VertexData.GetStreamMasks(layout);
    // Stream 0 claims each channel the other three do not, including absent ones, so a channel
    // added later has a stream to go to.
    layout[0] = kShaderChannelMaskAll & ~(layout[1] | layout[2] | layout[3]);
}

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t forcedChannels, const VertexChannelFormat formats[kShaderChannelCount],
                          const uint32_t streamsLayout[kMaxVertexStreams])
{
    const VertexData& current = m_SharedData->m_VertexData;
    const uint32_t currentChannels = current.GetChannelMask();
    // Nothing to do when count and channels match, no channel is forced and the data has not been
    // dropped. A forced channel may change format, so it always goes on.
    if (vertexCount == current.GetVertexCount() && channels == currentChannels && forcedChannels == 0 && current.HasData() == (current.GetDataSize() != 0))
        return;
    UnshareMeshData();
    // Fetched again because the block behind current may have been replaced by the unsharing
    // above.
    VertexData& vertices = m_SharedData->m_VertexData;
    // The byte-order flag has a meaning just for byte colours, so it is cleared when colours are
    // about to take another format.
    if ((forcedChannels & kShaderChannelMaskColor) != 0 && formats[kShaderChannelColor].format != kVertexFormatColor)
        RestoreColorByteOrder(true);
    // A block dropped after upload has nothing to keep.
    if (!vertices.HasData() && vertices.GetDataSize() != 0)
        vertices.Reset();
    const uint32_t present = vertices.GetChannelMask();
    // Adds the forced channels and the wanted ones that are absent, and removes those no longer
    // wanted. With positions and normals present and positions and colours wanted, colours are
    // added and normals removed.
    vertices.Resize(vertexCount, forcedChannels | (channels & ~present), present & ~channels, streamsLayout, formats);
    // Keeps one skin entry per vertex; added vertices get the default weights.
    if (!m_SharedData->m_Skin.empty())
        m_SharedData->m_Skin.resize_initialized(vertexCount, BoneWeights4{}, true);
    m_State |= kMeshVerticesDirty;
}

void Mesh::InitChannel(int channel)
{
    uint32_t layout[kMaxVertexStreams];
    GetStreamsLayout(layout);
    // Nothing is forced, so a channel that is already there keeps its format and contents.
    ResizeVertices(GetVertexCount(), GetChannelMask() | (1u << channel), 0, kDefaultChannelFormats, layout);
}

void Mesh::GetChannelFormatsOrDefaults(VertexChannelFormat formats[kShaderChannelCount]) const
{
    m_SharedData->m_VertexData.GetChannelFormats(formats);
    // An absent channel reports dimension 0, which would be useless as a format if that channel is
    // added, so it gets its default.
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (formats[i].dimension == 0)
            formats[i] = kDefaultChannelFormats[i];
}

void Mesh::FormatChannel(int channel, uint8_t format, uint8_t dimension)
{
    uint32_t layout[kMaxVertexStreams];
    GetStreamsLayout(layout);
    VertexChannelFormat formats[kShaderChannelCount];
    GetChannelFormatsOrDefaults(formats);
    formats[channel] = VertexChannelFormat{format, dimension};
    // Forcing just this channel rebuilds it in the new format even when it is present. The others
    // are passed with the formats they already have.
    ResizeVertices(GetVertexCount(), GetChannelMask() | (1u << channel), 1u << channel, formats, layout);
}

void Mesh::RemoveChannel(int channel)
{
    // Leaving early avoids copying shared data for a channel that is not there.
    if (!m_SharedData->m_VertexData.HasChannel(channel))
        return;
    uint32_t layout[kMaxVertexStreams];
    GetStreamsLayout(layout);
    ResizeVertices(GetVertexCount(), GetChannelMask() & ~(1u << channel), 0, kDefaultChannelFormats, layout);
}

// Relies on sub-meshes lying in the index buffer in order, one behind the other. The dirty bits
// are left alone.
void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    if (count == 0)
    {
        data.m_IndexBuffer.clear_dealloc();
        data.m_SubMeshes.clear_dealloc();
    }
    else if (count < data.m_SubMeshes.size())
    {
        // Cuts the buffer where the first dropped sub-mesh begins. With sub-meshes starting at
        // bytes 0, 600 and 900, a count of 2 keeps 900 bytes. The minimum guards against a start
        // beyond the buffer, which would enlarge it.
        const size_t cut = std::min<size_t>(data.m_SubMeshes[count].firstByte, data.m_IndexBuffer.size());
        data.m_IndexBuffer.resize_uninitialized(cut);
        data.m_SubMeshes.resize_uninitialized(count);
    }
    else
    {
        while (data.m_SubMeshes.size() < count)
        {
            SubMesh added = {};
            // Added sub-meshes are empty and start at the end of the buffer, so filling them in
            // later extends it.
            added.firstByte = static_cast<uint32_t>(data.m_IndexBuffer.size());
            data.m_SubMeshes.push_back(added);
        }
    }
    if (recalculateBounds)
        RecalculateBounds(true);
}

// Replaces one sub-mesh's indices and moves the ones behind it. The sub-mesh must already exist,
// and indices must not point into this mesh's own buffer, which may be reallocated or shifted
// before they are read.
void Mesh::SetIndexData(int32_t subMeshIndex, uint32_t count, const void* indices, int32_t topology, uint32_t flags)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    dynamic_array<uint8_t>& bytes = data.m_IndexBuffer;
    SubMesh& subMesh = data.m_SubMeshes[static_cast<size_t>(subMeshIndex)];
    // Start and old length are clamped to the buffer, so a range reaching past its end cannot make
    // the insert or erase run outside.
    const size_t start = std::min<size_t>(subMesh.firstByte, bytes.size());
    const size_t oldLength = std::min<size_t>(static_cast<size_t>(subMesh.indexCount) * 2, bytes.size() - start);
    const size_t newLength = static_cast<size_t>(count) * 2;
    // Indices that are all written below need no zeros first where they
    // end the buffer.
    const bool written = (flags & kMeshIndicesReserveOnly) == 0 && indices != nullptr && count != 0;
    // Growing in the middle makes room behind the old range. Going from 6 to 9 indices at byte 0
    // inserts 6 zero bytes at byte 12, and a sub-mesh that began at 12 now begins at 18.
    if (newLength > oldLength && written && start + oldLength == bytes.size())
        bytes.resize_uninitialized(start + newLength);
    else if (newLength > oldLength)
        bytes.insert(bytes.begin() + start + oldLength, newLength - oldLength, uint8_t(0));
    else if (newLength < oldLength)
        bytes.erase(bytes.begin() + start, bytes.begin() + start + (oldLength - newLength));
    subMesh.firstByte = static_cast<uint32_t>(start);
    subMesh.indexCount = count;
    subMesh.topology = topology;
    // Each later start is computed from its predecessor, so the loop has to run in ascending
    // order.
    for (size_t i = static_cast<size_t>(subMeshIndex) + 1; i < data.m_SubMeshes.size(); ++i)
        data.m_SubMeshes[i].firstByte = data.m_SubMeshes[i - 1].firstByte + 2 * data.m_SubMeshes[i - 1].indexCount;
    // A reserve-only call stops here with the size, topology and offsets set but no indices
    // written.
    if ((flags & kMeshIndicesReserveOnly) != 0 || indices == nullptr || count == 0)
        return;
    uint16_t* out = reinterpret_cast<uint16_t*>(bytes.data() + start);
    if ((flags & kMeshIndices16Bit) != 0)
        std::memcpy(out, indices, newLength);
    else
    {
        const uint32_t* in = static_cast<const uint32_t*>(indices);
        // Wider indices keep their low 16 bits, so values must be below 65536 to survive.
        for (uint32_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(in[i]);
    }
}

// Records the span of vertices the indices touch. It writes to the shared data without unsharing,
// so the mesh must already hold its block alone, as it does after SetIndexData.
void Mesh::UpdateSubMeshVertexRange(int32_t subMeshIndex)
{
    SharedMeshData& data = *m_SharedData;
    SubMesh& subMesh = data.m_SubMeshes[static_cast<size_t>(subMeshIndex)];
    const uint16_t* indices = GetSubMeshIndexPointer(subMeshIndex);
    // Without indices the loop would leave lowest above highest and the count would be
    // meaningless, so the range is set to empty.
    if (subMesh.indexCount == 0 || indices == nullptr)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    uint32_t lowest = 0xFFFF, highest = 0;
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
    {
        lowest = std::min<uint32_t>(lowest, indices[i]);
        highest = std::max<uint32_t>(highest, indices[i]);
    }
    subMesh.firstVertex = lowest;
    // The span includes vertices in between that no index uses: indices 4, 9 and 6 give a first
    // vertex of 4 and a count of 6.
    subMesh.vertexCount = highest - lowest + 1;
}

namespace
{
// A box that took in no point has no usable extent, so the zero box stands in for it.
AABB BoxOf(const MinMaxAABB& box, bool any) { return any ? AABB(box) : AABB::zero; }
} // namespace

void Mesh::RecalculateBounds(bool notify)
{
    UnshareMeshData();
    uint32_t stride = 0;
    // Positions must be floats with at least three components. Otherwise, or when the vertex data
    // was dropped, the bounds become the zero box.
    const uint8_t* positions = GetChannelDataIfFormat(kShaderChannelVertex, kVertexFormatFloat, 3, stride);
    const uint32_t vertexCount = GetVertexCount();
    MinMaxAABB box;
    bool any = false;
    if (positions != nullptr)
    {
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            Vector3f p;
            std::memcpy(&p, positions + static_cast<size_t>(i) * stride, sizeof(p));
            box.Encapsulate(p);
            any = true;
        }
        // Blend-shape entries are offsets from their base vertex, so the box also takes in the
        // position plus the offset. A vertex at x = 1 with an offset of 2 extends it to 3.
        // Sub-mesh boxes do not include these offsets.
        for (const BlendShapeVertex& shapeVertex : m_Shapes.vertices)
        {
            if (shapeVertex.index >= vertexCount)
                continue;
            Vector3f p;
            std::memcpy(&p, positions + static_cast<size_t>(shapeVertex.index) * stride, sizeof(p));
            box.Encapsulate(p + shapeVertex.vertex);
        }
    }
    m_LocalAABB = BoxOf(box, any);
    // The sub-mesh calls stay silent, so the users get one notification for the whole update.
    for (int32_t i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubMeshBounds(i, false);
    if (notify)
        SendBoundsNotifications();
}

void Mesh::RecalculateSubMeshBounds(int32_t subMeshIndex, bool notify)
{
    UnshareMeshData();
    SubMesh& subMesh = m_SharedData->m_SubMeshes[static_cast<size_t>(subMeshIndex)];
    uint32_t stride = 0;
    const uint8_t* positions = GetChannelDataIfFormat(kShaderChannelVertex, kVertexFormatFloat, 3, stride);
    // Both pointers are fetched after unsharing, which may have moved the data.
    const uint16_t* indices = GetSubMeshIndexPointer(subMeshIndex);
    const uint32_t vertexCount = GetVertexCount();
    MinMaxAABB box;
    bool any = false;
    if (positions != nullptr && indices != nullptr)
    {
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        {
            // An index without a vertex is skipped, as it would read past the positions.
            if (indices[i] >= vertexCount)
                continue;
            Vector3f p;
            std::memcpy(&p, positions + static_cast<size_t>(indices[i]) * stride, sizeof(p));
            box.Encapsulate(p);
            any = true;
        }
    }
    subMesh.localAABB = BoxOf(box, any);
    if (notify)
        SendBoundsNotifications();
}

void Mesh::SendBoundsNotifications()
{
    NotifyObjectUsers(kDidModifyMeshBounds);
    for (MeshListener* listener = m_Listeners; listener != nullptr;)
    {
        // The next listener is read first, since the callback may unlink the current one.
        MeshListener* next = listener->m_Next;
        listener->OnMeshBoundsRecomputed(*this);
        listener = next;
    }
}

void Mesh::Clear(bool keepVertexLayout)
{
    // Read before the data goes: the closing SetChannelsDirty needs to know which channels the
    // mesh had.
    const uint32_t previousChannels = m_SharedData->m_VertexData.GetChannelMask();
    // For shared data a cleared copy is made directly, which saves copying geometry that would be
    // thrown away. The steps below then run on either block.
    if (!m_SharedData->IsSoleReference())
    {
        SharedMeshData* cleared = SharedMeshData::CreateClearedCopy(*m_SharedData, keepVertexLayout);
        m_SharedData->Release();
        m_SharedData = cleared;
    }
    SharedMeshData& data = *m_SharedData;
    data.m_SubMeshes.clear();
    data.m_SubMeshes.push_back(SubMesh{});
    m_Shapes.Clear();
    data.m_IndexBuffer.clear_dealloc();
    if (data.m_VertexData.GetVertexCount() != 0)
    {
        // Resizing to no vertices with the current streams and formats keeps the layout for the
        // next fill, while Reset gives it up.
        if (keepVertexLayout && data.m_VertexData.HasData())
        {
            uint32_t layout[kMaxVertexStreams];
            data.m_VertexData.GetStreamMasks(layout);
            VertexChannelFormat formats[kShaderChannelCount];
            data.m_VertexData.GetChannelFormats(formats);
            data.m_VertexData.Resize(0, 0, 0, layout, formats);
        }
        else
            data.m_VertexData.Reset();
    }
    data.m_Skin.clear_dealloc();
    // No byte colours are left for the flag to describe.
    m_State &= static_cast<uint8_t>(~kMeshColorsInDeviceOrder);
    ClearSkinCache();
    SetChannelsDirty(previousChannels, true);
}

namespace
{
// Renormalised; a result of length 0.00001 or less is the zero vector.
Vector3f RenormalisedOrZero(const Vector3f& v)
{
    // A normal or tangent flattened by the matrix, such as one along an axis scaled to 0, has no
    // direction left, and dividing by its length would give NaN or infinity.
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    if (&source == this)
        return;
    // Also separates the two meshes when they share a block, so that writing here leaves the
    // source untouched.
    UnshareMeshData();
    const SharedMeshData& from = *source.m_SharedData;
    SharedMeshData& to = *m_SharedData;
    const VertexData& sourceVertices = from.m_VertexData;
    const uint32_t channels = sourceVertices.GetChannelMask();
    const uint32_t count = sourceVertices.GetVertexCount();
    uint32_t streams[kMaxVertexStreams];
    sourceVertices.GetStreamMasks(streams);
    VertexChannelFormat formats[kShaderChannelCount];
    sourceVertices.GetChannelFormats(formats);
    if (!to.m_VertexData.HasData() && to.m_VertexData.GetDataSize() != 0)
        to.m_VertexData.Reset();
    // The source's channels are all forced, so they take its formats and streams, and channels the
    // source lacks are removed.
    to.m_VertexData.Resize(count, channels, to.m_VertexData.GetChannelMask() & ~channels, streams, formats);

    dynamic_array<float> values(kMemTempAlloc);
    if (sourceVertices.HasChannel(kShaderChannelVertex))
    {
        values.resize_uninitialized(static_cast<size_t>(count) * 3);
        ExtractVertexChannel(sourceVertices, kShaderChannelVertex, kVertexFormatFloat, 3, values.data());
        for (uint32_t v = 0; v < count; ++v)
        {
            // Values pass through floats in a temporary array, so the same code serves any stored
            // position format that can be extracted and stored back.
            const Vector3f p = matrix.MultiplyPoint3(Vector3f(values[3 * v], values[3 * v + 1], values[3 * v + 2]));
            values[3 * v] = p.x, values[3 * v + 1] = p.y, values[3 * v + 2] = p.z;
        }
        StoreVertexChannel(to.m_VertexData, kShaderChannelVertex, kVertexFormatFloat, 3, values.data());
    }
    if (sourceVertices.HasChannel(kShaderChannelNormal))
    {
        // The inverse transpose keeps normals at right angles to the surface under uneven scale.
        // With x doubled, the normal (1, 1, 0) turns towards (0.5, 1, 0), while the tangent (1,
        // -1, 0) goes to (2, -1, 0) by the plain matrix; their dot product is still 0.
        Matrix3x3f normalMatrix(matrix);
        normalMatrix.InvertTranspose();
        values.resize_uninitialized(static_cast<size_t>(count) * 3);
        ExtractVertexChannel(sourceVertices, kShaderChannelNormal, kVertexFormatFloat, 3, values.data());
        for (uint32_t v = 0; v < count; ++v)
        {
            const Vector3f n = RenormalisedOrZero(normalMatrix.MultiplyVector3(Vector3f(values[3 * v], values[3 * v + 1], values[3 * v + 2])));
            values[3 * v] = n.x, values[3 * v + 1] = n.y, values[3 * v + 2] = n.z;
        }
        StoreVertexChannel(to.m_VertexData, kShaderChannelNormal, kVertexFormatFloat, 3, values.data());
    }
    if (sourceVertices.HasChannel(kShaderChannelTangent))
    {
        const Matrix3x3f tangentMatrix(matrix);
        values.resize_uninitialized(static_cast<size_t>(count) * 4);
        ExtractVertexChannel(sourceVertices, kShaderChannelTangent, kVertexFormatFloat, 4, values.data());
        for (uint32_t v = 0; v < count; ++v)
        {
            const Vector3f t = RenormalisedOrZero(tangentMatrix.MultiplyVector3(Vector3f(values[4 * v], values[4 * v + 1], values[4 * v + 2])));
            // The fourth component is stored back as it was read; only the direction is
            // transformed.
            values[4 * v] = t.x, values[4 * v + 1] = t.y, values[4 * v + 2] = t.z;
        }
        StoreVertexChannel(to.m_VertexData, kShaderChannelTangent, kVertexFormatFloat, 4, values.data());
    }
    // Colours and texture coordinates do not depend on the matrix and are copied over unchanged.
    const uint32_t copied = channels & (kShaderChannelMaskColor | kShaderChannelMaskTexCoords);
    if (copied != 0)
        CopyVertexChannels(count, copied, sourceVertices, to.m_VertexData);
    to.m_IndexBuffer = from.m_IndexBuffer;
    to.m_SubMeshes = from.m_SubMeshes;
    to.m_Skin = from.m_Skin;
    // The colour bytes were copied as stored, so the flag has to come from the source while the
    // other state bits stay this mesh's own.
    m_State = static_cast<uint8_t>((m_State & ~kMeshColorsInDeviceOrder) | (source.m_State & kMeshColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(channels, true);
    // The arrays derived from the replaced skin are out of date.
    ClearSkinCache();
}

void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesChanged)
{
    if (channelMask != 0)
        m_State |= kMeshVerticesDirty;
    if (indicesChanged)
        m_State |= kMeshIndicesDirty;
    if (channelMask != 0 || indicesChanged)
    {
        // The baked mesh is just flagged here, so a series of edits does not bake again each time.
        if (HasBakedCollisionMesh())
            m_CollisionNeedsRebuild = true;
        FreeSkinCacheArray();
    }
    // Users are told even when the mask is 0 and the indices are unchanged.
    NotifyObjectUsers(kDidModifyMesh);
}

// Like SetChannelsDirty, but it takes the m_State bits directly and does the follow-up work
// whichever bits are passed.
void Mesh::MarkGeometryChanged(uint32_t dirtyBits)
{
    m_State |= static_cast<uint8_t>(dirtyBits);
    if (HasBakedCollisionMesh())
        m_CollisionNeedsRebuild = true;
    FreeSkinCacheArray();
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    // The message's own parameter type is used, so one function serves the bounds and geometry
    // messages.
    MessageData data(message.parameterType, static_cast<const void*>(this));
    for (MeshUserNode* node = m_Users; node != nullptr;)
    {
        MeshUserNode* next = node->next;
        if (node->owner != nullptr)
            SendMessageAnyToObject(node->owner, message, data);
        node = next;
    }
}

void Mesh::ClearSkinCache()
{
    FreeSkinCacheArray();
    // GetBoneInfluences fills these two arrays just when they are empty, so emptying them makes it
    // derive them from the current skin.
    m_SharedData->m_TwoBoneInfluences.clear_dealloc();
    m_SharedData->m_OneBoneInfluences.clear_dealloc();
    m_SkinCacheIndex = -1;
    DeleteAuxiliaryBuffers();
}

void Mesh::ConvertUnsupportedChannelFormats()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = m_SharedData->m_VertexData.GetChannel(channel);
        // Absent channels and floats need no conversion, and formats beyond the capability table
        // cannot be looked up in it.
        if (info.dimension == 0 || info.format == kVertexFormatFloat || info.format >= kGraphicsCapsVertexFormatCount)
            continue;
        // Bit dimension - 1 of the format's mask says whether the device takes that many
        // components, so two components test the value 2.
        if ((caps.vertexFormatDimensionMask[info.format] & (1u << (info.dimension - 1))) != 0)
            continue;
        // The fallback is floats with the same number of components, except that normals become
        // three.
        FormatChannel(channel, kVertexFormatFloat, channel == kShaderChannelNormal ? 3 : info.dimension);
    }
    // Runs after the loop because a colour channel turned into floats must lose its flag.
    SetColorByteOrder(true);
}

void Mesh::SetColorByteOrder(bool)
{
    const ChannelInfo& color = m_SharedData->m_VertexData.GetChannel(kShaderChannelColor);
    // Colours that are absent or not in the byte format have no byte order, so the flag is
    // cleared.
    if (color.dimension == 0 || color.format != kVertexFormatColor)
    {
        m_State &= static_cast<uint8_t>(~kMeshColorsInDeviceOrder);
        return;
    }
    const bool inDeviceOrder = (m_State & kMeshColorsInDeviceOrder) != 0;
    if (inDeviceOrder != kDeviceColorOrderFlag)
        m_State = static_cast<uint8_t>(kDeviceColorOrderFlag ? m_State | kMeshColorsInDeviceOrder : m_State & ~kMeshColorsInDeviceOrder);
}

void Mesh::RestoreColorByteOrder(bool)
{
    m_State &= static_cast<uint8_t>(~kMeshColorsInDeviceOrder);
}

// The mesh does not own the node. It must stay alive and in place while linked, since the list
// points straight into it.
void Mesh::AddUser(MeshUserNode& node)
{
    // Takes the node off any list it is on, so adding it again moves it instead of corrupting the
    // old list.
    node.Unlink();
    node.next = m_Users;
    node.previousNext = &m_Users;
    // The old first node is now reached through the new node's next, so its back pointer has to
    // name that field. This must happen before m_Users changes.
    if (m_Users != nullptr)
        m_Users->previousNext = &node.next;
    m_Users = &node;
}

// Inserts at the front as AddUser does, so listeners are called with the latest one first.
void Mesh::AddListener(MeshListener& listener)
{
    listener.Unlink();
    listener.m_Next = m_Listeners;
    listener.m_PreviousNext = &m_Listeners;
    if (m_Listeners != nullptr)
        m_Listeners->m_PreviousNext = &listener.m_Next;
    m_Listeners = &listener;
}

KESTU_REGISTER_NATIVE_CLASS(Mesh, KESTU_SKIP_REFERENCE_MARKING);
