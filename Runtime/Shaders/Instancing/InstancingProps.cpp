/*
 * Turns the per-instance arrays that a pass's programs declare into a layout, fills batch sheets
 * to that layout and issues instanced draws. Build has to run before either draw method, since
 * both return at once while the maximum instance count is zero. DrawNodes gathers values from
 * render nodes through FillInstanceData, while DrawMeshInstanced takes them from arrays in the
 * caller's sheet; both send a base instance float and end in DrawWith. Values a source lacks come
 * from the fallback sheet, or are zero. Shared by the file are the built-in names, the support
 * flag and two locked block pools.
 */
#include "Runtime/Shaders/Instancing/InstancingProps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// One intermediate renderer a block, rounded up to the blocks' alignment.
constexpr uint32_t kMeshIntermediateRendererBlockSize = (sizeof(IntermediateRenderer) + 15u) & ~15u;

// The built-in array names in bit order, and the base instance's name.
FastPropertyName s_BuiltinNames[kInstancingBuiltinCount];
FastPropertyName s_BaseInstanceIDName;

// Indexed by bit number, like the names and the byte sizes below; the three tables and the enum's
// bits must keep one order.
constexpr PropertyKind kBuiltinKinds[kInstancingBuiltinCount] = {PropertyKind::Float, PropertyKind::Vector, PropertyKind::Vector,
                                                                  PropertyKind::Matrix, PropertyKind::Matrix};
constexpr int32_t kBuiltinBytes[kInstancingBuiltinCount] = {4, 16, 16, 64, 64};
constexpr uint32_t kOddNegativeScaleNodeFlag = 1u << 2;
constexpr int32_t kPoolBlocksPerBubble = 64;

// Stays false until the capabilities callback first runs.
bool s_InstancingSupported = false;

void RefreshInstancingSupport() { s_InstancingSupported = (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) != 0; }

// The pools of intermediate renderers; blocks may be returned from render jobs.
struct MeshRendererPool
{
    explicit MeshRendererPool(const char* name)
        : pool(kMemPoolAlloc, true, name, kMeshIntermediateRendererBlockSize, kPoolBlocksPerBubble * kMeshIntermediateRendererBlockSize, 16)
    {
    }
    MemoryPool pool;
    std::mutex lock;
};
// Constant-initialised, so a call that comes before the pools are made sees null rather than an
// unset pointer.
constinit MeshRendererPool* s_InstancedPool = nullptr;
constinit MeshRendererPool* s_IndirectPool = nullptr;

// Gives null while the pool does not exist, that is before initialisation and after cleanup, so
// callers must be ready for it.
void* AllocateFrom(MeshRendererPool* pool)
{
    if (pool == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(pool->lock);
    return pool->pool.Allocate();
}

// A block has to go back to the pool it came from. Null blocks are ignored, and so are blocks
// returned after cleanup has deleted the pool.
void FreeTo(MeshRendererPool* pool, void* block)
{
    if (pool == nullptr || block == nullptr)
        return;
    std::lock_guard<std::mutex> guard(pool->lock);
    pool->pool.Deallocate(block);
}

struct InstancingStartUp
{
    InstancingStartUp()
    {
        // The index of each name is its bit number in the layout's mask: index 3 is the bit 1 <<
        // 3, kInstancingObjectToWorld.
        s_BuiltinNames[0].Init("kestu_LODFadeArray");
        s_BuiltinNames[1].Init("kestu_SpriteFlipArray");
        s_BuiltinNames[2].Init("kestu_SpriteRendererColorArray");
        s_BuiltinNames[3].Init("kestu_ObjectToWorldArray");
        s_BuiltinNames[4].Init("kestu_WorldToObjectArray");
        s_BaseInstanceIDName.Init("kestu_BaseInstanceID");
        RegisterRuntimeInitializeAndCleanup::Register(
            [](void*) {
                GlobalCallbacks::Get().graphicsCapsUpdated.Register(&RefreshInstancingSupport);
                // The null tests keep a repeated initialisation from replacing a pool that still
                // has blocks in use.
                if (s_InstancedPool == nullptr)
                    s_InstancedPool = KESTU_NEW(MeshRendererPool, kMemPoolAlloc)("InstancedMeshIntermediateRenderer");
                if (s_IndirectPool == nullptr)
                    s_IndirectPool = KESTU_NEW(MeshRendererPool, kMemPoolAlloc)("IndirectMeshIntermediateRenderer");
            },
            [](void*) {
                GlobalCallbacks::Get().graphicsCapsUpdated.Unregister(&RefreshInstancingSupport);
                KESTU_DELETE(s_InstancedPool, kMemPoolAlloc);
                KESTU_DELETE(s_IndirectPool, kMemPoolAlloc);
                // Cleared so that later allocations give null and a later initialisation makes new
                // pools.
                s_InstancedPool = nullptr;
                s_IndirectPool = nullptr;
            },
            0, nullptr);
    }
};
const InstancingStartUp s_StartUp;

// Gives the mask bit itself, not its position, so 0 can mean "not a built-in" and Build can test
// the result directly.
int32_t BuiltinBitOf(int32_t name)
{
    for (int32_t bit = 0; bit < kInstancingBuiltinCount; ++bit)
    {
        if (s_BuiltinNames[bit].index == name)
            return 1 << bit;
    }
    return 0;
}

// Leaves the list ordered by name with one entry a name, as the binary search in IsCompatibleSheet
// needs. The sort is stable and unique keeps the first of equals, so the entry pushed earliest
// wins. Build relies on this to let a per-instance entry beat a shared one of the same name.
void SortUnique(dynamic_array<InstancingProps::Property>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const InstancingProps::Property& a, const InstancingProps::Property& b) { return a.name < b.name; });
    auto end = std::unique(list.begin(), list.end(), [](const InstancingProps::Property& a, const InstancingProps::Property& b) { return a.name == b.name; });
    list.resize_uninitialized(static_cast<size_t>(end - list.begin()));
}

// A sheet keeps its properties grouped by kind, so the group ends tell the kind. With two floats
// and three vectors the ends are 2 and 5, and index 4 is a vector. Whatever lies past the textures
// is an Int.
PropertyKind KindAt(const ShaderPropertySheet& sheet, int32_t index)
{
    if (index < sheet.GetKindEnd(PropertyKind::Float))
        return PropertyKind::Float;
    if (index < sheet.GetKindEnd(PropertyKind::Vector))
        return PropertyKind::Vector;
    if (index < sheet.GetKindEnd(PropertyKind::Matrix))
        return PropertyKind::Matrix;
    return index < sheet.GetKindEnd(PropertyKind::Texture) ? PropertyKind::Texture : PropertyKind::Int;
}

// The value of the name in the sheet (its first element), or zeros.
void CopyFallbackElement(const ShaderPropertySheet* sheet, FastPropertyName name, PropertyKind kind, uint8_t* destination)
{
    const int32_t bytes = ShaderPropertySheet::ElementSize(kind);
    const int32_t index = sheet != nullptr ? sheet->FindPropertyIndex(name, kind) : -1;
    if (index >= 0)
        std::memcpy(destination, sheet->GetValueData(index), static_cast<size_t>(bytes));
    else
        std::memset(destination, 0, static_cast<size_t>(bytes));
}

// Copies element 0 over elements 1 to count - 1, so element 0 must be written first. A count of 1
// or less changes nothing.
void Replicate(uint8_t* destination, int32_t elementBytes, int32_t count)
{
    for (int32_t i = 1; i < count; ++i)
        std::memcpy(destination + static_cast<size_t>(i) * elementBytes, destination, static_cast<size_t>(elementBytes));
}

void InvertMatrices(const uint8_t* source, uint8_t* destination, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        Matrix4x4f world;
        // Copied through a local matrix because the byte pointers promise no matrix alignment.
        std::memcpy(&world, source + static_cast<size_t>(i) * 64, 64);
        Matrix4x4f inverse;
        Matrix4x4f::InvertAffine(world, inverse);
        std::memcpy(destination + static_cast<size_t>(i) * 64, &inverse, 64);
    }
}

float QuantiseLODFade(float fade)
{
    if (fade <= 0.0f)
        return -fade;
    return std::min(std::floor(16.0f * fade), 15.0f) / 16.0f;
}

// The cast is unchecked: custom data is read as sprite data whenever the layout has a sprite
// array, so such a layout must only meet nodes whose custom data is null or of this type.
const SpriteNodeDrawData* SpriteDataOf(const RenderNode& node) { return static_cast<const SpriteNodeDrawData*>(node.customData); }

ShaderPropertySheet* NewTempSheet() { return KESTU_NEW(ShaderPropertySheet, kMemTempJobAlloc)(kMemTempJobAlloc); }

// A sheet of the base instance alone, and its value.
struct BaseInstanceSheet
{
    BaseInstanceSheet() : sheet(NewTempSheet())
    {
        sheet->SetFloat(s_BaseInstanceIDName, 0, 0.0f);
        // The pointer is kept for the life of the object, which holds only while no further
        // property is added to the sheet.
        value = reinterpret_cast<float*>(sheet->GetValueDataForWrite(sheet->FindPropertyIndex(s_BaseInstanceIDName, PropertyKind::Float)));
    }
    ~BaseInstanceSheet() { sheet->Release(); }
    void Send(GfxDevice& device, float base)
    {
        // The same four bytes are rewritten before the next draw, so the device must take the
        // value during the call below and not refer back to this sheet.
        std::memcpy(value, &base, sizeof(base));
        device.SetShaderPropertiesCopied(*sheet);
    }
    ShaderPropertySheet* sheet;
    float* value;
};

// Works on a copy of the range, so the caller's range can serve several draws with different
// instance counts.
void DrawWith(GfxDevice& device, const MeshDrawStreams& streams, const DrawBuffersRange& base, int32_t instanceCount)
{
    DrawBuffersRange range = base;
    range.instanceCount = static_cast<uint32_t>(instanceCount);
    device.DrawBuffers(streams.streams.indexBuffer, streams.streams.streams, streams.streams.streamCount, &range, 1, streams.declaration,
                       streams.availableChannels);
}
}

InstancingProps::InstancingProps()
    : m_MaxInstances(0), m_BuiltinMask(0), m_FallbackSheet(nullptr), m_Properties(kMemShader), m_PerInstanceCount(0), m_BytesPerInstance(0)
{
}

// The fallback sheet is left in place, so one set before Build still applies afterwards.
void InstancingProps::Reset()
{
    m_MaxInstances = 0;
    m_BuiltinMask = 0;
    m_Properties.clear();
    m_PerInstanceCount = 0;
    m_BytesPerInstance = 0;
}

// Works in two passes. The first takes the instancing buffers and settles the counts and sizes;
// the second adds the names of ordinary values, which take no room in a batch sheet but matter to
// IsCompatibleSheet.
void InstancingProps::Build(const GpuProgramParameters* const stages[kShaderTypeCount])
{
    Reset();
    for (int32_t stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer& buffer : stages[stage]->GetConstantBuffers())
        {
            if (buffer.kind != kConstantBufferInstancing)
                continue;
            for (const GpuProgramParameters::ValueParameter& value : buffer.values.params)
            {
                // Values that are not arrays have no element per instance and must not pull the
                // maximum down to zero.
                if (value.arraySize == 0)
                    continue;
                // The smallest array sets the limit, since a draw indexes them all with the same
                // instance: arrays of 500 and 250 elements give 250. Zero stands for "none seen
                // yet".
                m_MaxInstances = m_MaxInstances == 0 ? value.arraySize : std::min(m_MaxInstances, value.arraySize);
                if (const int32_t bit = BuiltinBitOf(value.name))
                {
                    // Built-ins live only in the mask. Listing them as well would count their
                    // bytes twice and add their arrays to the batch sheet twice.
                    m_BuiltinMask |= bit;
                    continue;
                }
                // The matrix flag is tested before the column count, and anything that is neither
                // a matrix nor one column wide takes a whole vector.
                const int32_t kind = (value.flags & GpuProgramParameters::kValueIsMatrix) != 0 ? kKindMatrix
                                     : value.columns == 1                                     ? kKindFloat
                                                                                              : kKindVector;
                m_Properties.push_back(Property{value.name, kind});
            }
        }
    }
    // Without instancing arrays the layout stays empty, and a maximum of 0 makes both draw methods
    // do nothing.
    if (m_MaxInstances == 0)
        return;

    // Duplicates go before anything is counted, as two stages may declare the same array. Only
    // per-instance entries are in the list at this point.
    SortUnique(m_Properties);
    static constexpr int32_t kKindBytes[4] = {0, 4, 16, 64};
    // A layout with one listed vector and both matrices needs 16 + 64 + 64 = 144 bytes an
    // instance.
    for (const Property& property : m_Properties)
        m_BytesPerInstance += kKindBytes[property.kind];
    for (int32_t bit = 0; bit < kInstancingBuiltinCount; ++bit)
    {
        if ((m_BuiltinMask & (1 << bit)) != 0)
            m_BytesPerInstance += kBuiltinBytes[bit];
    }
    // Taken before the shared names join the list, since those get no array in a batch sheet. Two
    // listed properties and two mask bits give 4.
    m_PerInstanceCount = static_cast<int32_t>(m_Properties.size()) + std::popcount(static_cast<uint32_t>(m_BuiltinMask));

    for (int32_t stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ValueParameter& value : stages[stage]->GetValueParams().params)
            m_Properties.push_back(Property{value.name, kKindShared});
        for (const GpuProgramParameters::ConstantBuffer& buffer : stages[stage]->GetConstantBuffers())
        {
            if (buffer.kind == kConstantBufferInstancing)
                continue;
            for (const GpuProgramParameters::ValueParameter& value : buffer.values.params)
                m_Properties.push_back(Property{value.name, kKindShared});
        }
    }
    // Per-instance entries were pushed first, so a name that is both per-instance and shared keeps
    // its per-instance kind.
    SortUnique(m_Properties);
}

bool InstancingProps::IsCompatibleSheet(const ShaderPropertySheet& sheet) const
{
    const int32_t count = sheet.GetPropertyCount();
    // Textures and ints come after the matrices, so a total beyond the matrix end means the sheet
    // holds at least one of them. An empty sheet passes.
    if (count != sheet.GetKindEnd(PropertyKind::Matrix))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (sheet.GetArraySize(i) > 1)
            return false;
        const int32_t name = sheet.GetName(i).index;
        auto found = std::lower_bound(m_Properties.begin(), m_Properties.end(), name,
                                      [](const Property& property, int32_t id) { return property.name < id; });
        // A name the layout does not list is harmless and accepted. A listed one must match in
        // kind, and as the sheet's kinds map to 1 to 3 here, a shared entry (0) can't match: a
        // node that overrides a value shared by the whole draw is refused.
        if (found != m_Properties.end() && found->name == name && found->kind != static_cast<int32_t>(KindAt(sheet, i)) + 1)
            return false;
    }
    return true;
}

ShaderPropertySheet* AllocateInstancingPropertySheet(const InstancingProps& layout, int32_t instanceCount)
{
    ShaderPropertySheet* sheet = NewTempSheet();
    sheet->ReserveProperties(layout.GetPerInstancePropertyCount());
    // Room for every array is reserved up front: at 144 bytes an instance, 100 instances take
    // 14400 bytes.
    sheet->ReserveValueBytes(static_cast<size_t>(instanceCount) * static_cast<size_t>(layout.GetBytesPerInstance()));
    for (const InstancingProps::Property& property : layout.GetProperties())
    {
        // Layout kinds are one above the sheet's, hence the subtraction; a shared entry would give
        // -1 and is left out.
        if (property.kind != InstancingProps::kKindShared)
            sheet->SetArrayProperty(FastPropertyName(property.name), static_cast<PropertyKind>(property.kind - 1), instanceCount);
    }
    // Adding in bit order puts the object-to-world array before its inverse, which lets
    // FillInstanceData fill the two together.
    for (int32_t bit = 0; bit < kInstancingBuiltinCount; ++bit)
    {
        if ((layout.GetBuiltinMask() & (1 << bit)) != 0)
            sheet->SetArrayProperty(s_BuiltinNames[bit], kBuiltinKinds[bit], instanceCount);
    }
    // The flips' fourth components are never written.
    const int32_t flips = sheet->FindPropertyIndex(s_BuiltinNames[1], PropertyKind::Vector);
    if (flips >= 0)
        std::memset(sheet->GetValueDataForWrite(flips), 0, static_cast<size_t>(instanceCount) * 16);
    return sheet;
}

// Walks the sheet's properties rather than the layout, so each array in the sheet gets values for
// these slots: from the node itself for built-ins, else from the nodes' custom sheets or the
// fallback. The entries should be one run as DrawNodes forms them, because the first node decides
// where custom values are found.
void InstancingProps::FillInstanceData(ShaderPropertySheet& sheet, int32_t firstSlot, const InstancingEntry* entries, int32_t count,
                                       const RenderNode* nodes) const
{
    if (count <= 0)
        return;
    const RenderNode& firstNode = nodes[entries[0].nodeIndex];
    const int32_t propertyCount = sheet.GetPropertyCount();
    for (int32_t i = 0; i < propertyCount; ++i)
    {
        const FastPropertyName name = sheet.GetName(i);
        const PropertyKind kind = KindAt(sheet, i);
        const int32_t elementBytes = ShaderPropertySheet::ElementSize(kind);
        uint8_t* destination = sheet.GetValueDataForWrite(i) + static_cast<size_t>(firstSlot) * elementBytes;

        if (kind == PropertyKind::Float && name == s_BuiltinNames[0])
        {
            float* values = reinterpret_cast<float*>(destination);
            for (int32_t k = 0; k < count; ++k)
                values[k] = QuantiseLODFade(nodes[entries[k].nodeIndex].lodFade);
            continue;
        }
        if (kind == PropertyKind::Vector && name == s_BuiltinNames[2])
        {
            float* values = reinterpret_cast<float*>(destination);
            for (int32_t k = 0; k < count; ++k)
            {
                const SpriteNodeDrawData* sprite = SpriteDataOf(nodes[entries[k].nodeIndex]);
                // A node without sprite data gets white, and below it gets unflipped signs, so
                // neither changes the result when multiplied in.
                const ColorRGBAf color = sprite != nullptr ? sprite->color : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
                const float rgba[4] = {color.r, color.g, color.b, color.a};
                std::memcpy(values + 4 * k, rgba, sizeof(rgba));
            }
            continue;
        }
        if (kind == PropertyKind::Vector && name == s_BuiltinNames[1])
        {
            float* values = reinterpret_cast<float*>(destination);
            for (int32_t k = 0; k < count; ++k)
            {
                const SpriteNodeDrawData* sprite = SpriteDataOf(nodes[entries[k].nodeIndex]);
                const bool flipX = sprite != nullptr && sprite->flipX;
                const bool flipY = sprite != nullptr && sprite->flipY;
                values[4 * k + 0] = flipX ? -1.0f : 1.0f;
                values[4 * k + 1] = flipY ? -1.0f : 1.0f;
                values[4 * k + 2] = 0.0f;
            }
            continue;
        }
        if (kind == PropertyKind::Matrix && name == s_BuiltinNames[3])
        {
            uint8_t* inverses = nullptr;
            // When the inverse array comes directly after, both are written in one walk over the
            // nodes. If it doesn't, the world-to-object case further down handles it on its own.
            if (i + 1 < propertyCount && sheet.GetName(i + 1) == s_BuiltinNames[4])
                inverses = sheet.GetValueDataForWrite(i + 1) + static_cast<size_t>(firstSlot) * 64;
            for (int32_t k = 0; k < count; ++k)
            {
                const Matrix4x4f& world = nodes[entries[k].nodeIndex].worldMatrix;
                std::memcpy(destination + static_cast<size_t>(k) * 64, &world, 64);
                if (inverses != nullptr)
                {
                    Matrix4x4f inverse;
                    Matrix4x4f::InvertAffine(world, inverse);
                    std::memcpy(inverses + static_cast<size_t>(k) * 64, &inverse, 64);
                }
            }
            // Skips the inverse array just filled, which would otherwise be computed a second
            // time.
            if (inverses != nullptr)
                ++i;
            continue;
        }
        if (kind == PropertyKind::Matrix && name == s_BuiltinNames[4])
        {
            for (int32_t k = 0; k < count; ++k)
            {
                Matrix4x4f inverse;
                Matrix4x4f::InvertAffine(nodes[entries[k].nodeIndex].worldMatrix, inverse);
                std::memcpy(destination + static_cast<size_t>(k) * 64, &inverse, 64);
            }
            continue;
        }

        // Values of the nodes' own sheets, at the offset the first node's has.
        const ShaderPropertySheet* firstSheet = firstNode.customProperties;
        const int32_t sourceIndex = firstSheet != nullptr ? firstSheet->FindPropertyIndex(name, kind) : -1;
        if (sourceIndex >= 0)
        {
            // The offset is looked up once and used for each node's sheet, which relies on the run
            // having one sheet layout.
            const uint32_t offset = firstSheet->GetValueOffset(sourceIndex);
            for (int32_t k = 0; k < count; ++k)
            {
                const ShaderPropertySheet* own = nodes[entries[k].nodeIndex].customProperties;
                uint8_t* element = destination + static_cast<size_t>(k) * elementBytes;
                // A node without a sheet, or with one too short, takes the fallback for its slot
                // alone. A vector at offset 16 needs a sheet of at least 32 bytes.
                if (own != nullptr && offset + static_cast<uint32_t>(elementBytes) <= own->GetValueByteSize())
                    std::memcpy(element, own->GetValueDataAtOffset(offset), static_cast<size_t>(elementBytes));
                else
                    CopyFallbackElement(m_FallbackSheet, name, kind, element);
            }
            continue;
        }
        // The first node has no such value, so the whole run shares one fallback, found once and
        // then repeated.
        CopyFallbackElement(m_FallbackSheet, name, kind, destination);
        Replicate(destination, elementBytes, count);
    }
}

// First cuts the entries into runs and ranges, then walks the ranges, filling a batch sheet
// whenever a new batch begins. The entries are drawn in the order given, so a caller that groups
// equal meshes, states and sheets gets fewer draws.
void InstancingProps::DrawNodes(const RenderNode* nodes, const InstancingEntry* entries, int32_t entryCount, void* argument,
                                InstancedDrawSetupFunction setup) const
{
    if (entryCount <= 0 || m_MaxInstances <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Winding is set once, from the first node, so the entries of one call must agree on this
    // flag.
    device.SetInvertWindingFromTransform((nodes[entries[0].nodeIndex].flags & kOddNegativeScaleNodeFlag) != 0);

    // Fill runs share a custom-sheet layout and a mesh inside one batch; draw
    // ranges further share the node state and the sub-draw key.
    struct Run
    {
        int32_t firstEntry;
        int32_t length;
        int32_t firstSlot;
    };
    struct Range
    {
        int32_t firstEntry;
        int32_t length;
        int32_t firstSlot;
        bool stateChanged;
    };
    dynamic_array<Run> runs(kMemTempAlloc);
    dynamic_array<Range> ranges(kMemTempAlloc);
    int32_t inBatch = 0;
    size_t previousSheetBytes = 0;
    int32_t previousMesh = 0;
    uint32_t previousState = 0;
    uint32_t previousSubDraw = 0;
    for (int32_t i = 0; i < entryCount; ++i)
    {
        const RenderNode& node = nodes[entries[i].nodeIndex];
        const size_t sheetBytes = node.customProperties != nullptr ? node.customProperties->GetValueByteSize() : 0;
        const uint32_t state = node.batchingData[1];
        const uint32_t subDraw = entries[i].subDrawKey;
        // With a maximum of 4 and ten entries, new batches begin at entries 4 and 8.
        const bool newBatch = i > 0 && inBatch == m_MaxInstances;
        if (newBatch)
            inBatch = 0;
        // A different mesh needs its own set-up as much as a different state.
        const bool meshChanged = i == 0 || node.meshKey != previousMesh;
        const bool newRun = meshChanged || newBatch || sheetBytes != previousSheetBytes;
        // A new batch alone does not count as a state change, so its first range can reuse the
        // set-up made for the previous batch.
        const bool stateChanged = meshChanged || state != previousState || subDraw != previousSubDraw;
        if (newRun)
            runs.push_back(Run{i, 0, inBatch});
        // Every run also starts a range, which gives each batch a range at slot 0. With a maximum
        // of 4, six entries and a new state at entry 2, the runs are entries 0-3 and 4-5, and the
        // ranges 0-1, 2-3 and 4-5 at slots 0, 2 and 0.
        if (newRun || stateChanged)
            ranges.push_back(Range{i, 0, inBatch, stateChanged});
        ++runs.back().length;
        ++ranges.back().length;
        ++inBatch;
        previousSheetBytes = sheetBytes;
        previousMesh = node.meshKey;
        previousState = state;
        previousSubDraw = subDraw;
    }

    BaseInstanceSheet base;
    InstancedDrawSetup drawSetup;
    // Kept across ranges together with drawSetup. The first range has stateChanged set, so the
    // callback runs before either is used.
    bool canDraw = false;
    size_t nextRun = 0;
    for (const Range& range : ranges)
    {
        // Slot 0 marks the first range of a batch. The sheet is filled for the whole batch here,
        // as the later ranges only move the base instance.
        if (range.firstSlot == 0)
        {
            const int32_t batchCount = std::min(m_MaxInstances, entryCount - range.firstEntry);
            ShaderPropertySheet* batch = AllocateInstancingPropertySheet(*this, batchCount);
            // Runs are cut at batch borders, so each one lies wholly in one batch and nextRun only
            // has to move forward.
            for (; nextRun < runs.size() && runs[nextRun].firstEntry < range.firstEntry + batchCount; ++nextRun)
            {
                const Run& run = runs[nextRun];
                FillInstanceData(*batch, run.firstSlot, entries + run.firstEntry, run.length, nodes);
            }
            device.SetShaderPropertiesShared(*batch);
            // Drops this function's own reference; the device has to hold one for as long as it
            // needs the sheet.
            batch->Release();
        }
        const InstancingEntry& entry = entries[range.firstEntry];
        if (range.stateChanged)
            canDraw = setup(nodes[entry.nodeIndex], argument, entry.subDrawKey, drawSetup);
        if (!canDraw)
            continue;
        // The half keeps the number clear of the whole-number border, so that truncation gives the
        // slot: 5.5 becomes 5 even with a small float error.
        base.Send(device, static_cast<float>(range.firstSlot) + 0.5f);
        DrawWith(device, drawSetup.streams, drawSetup.range, range.length);
    }
}

// Draws in batches of at most the layout's maximum. The caller's sheet is used directly for the
// first batch where its arrays are long enough; other batches get a sheet of copied slices.
void InstancingProps::DrawMeshInstanced(const ShaderPropertySheet& userSheet, const MeshDrawStreams& streams, const DrawBuffersRange& range) const
{
    const int32_t worldIndex = userSheet.FindPropertyIndex(s_BuiltinNames[3], PropertyKind::Matrix);
    const int32_t instanceCount = worldIndex >= 0 ? userSheet.GetArraySize(worldIndex) : 0;
    if (instanceCount <= 0 || m_MaxInstances <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    BaseInstanceSheet base;
    // Sent once, as each batch here is a single draw that starts at slot 0.
    base.Send(device, 0.0f);

    // The per-instance entries besides the two matrices: the listed ones and
    // the other built-in arrays.
    struct Entry
    {
        FastPropertyName name;
        PropertyKind kind;
        int32_t userIndex; // -1: a constant entry
    };
    dynamic_array<Entry> userEntries(kMemTempAlloc);
    dynamic_array<Entry> constantEntries(kMemTempAlloc);
    // Sorts a property by whether the user sheet has it in the right kind. One present under
    // another kind counts as missing and becomes constant.
    auto split = [&](FastPropertyName name, PropertyKind kind) {
        const int32_t index = userSheet.FindPropertyIndex(name, kind);
        (index >= 0 ? userEntries : constantEntries).push_back(Entry{name, kind, index});
    };
    for (const Property& property : m_Properties)
    {
        if (property.kind != kKindShared)
            split(FastPropertyName(property.name), static_cast<PropertyKind>(property.kind - 1));
    }
    // Only the first three bits: the two matrix arrays follow the instance range and are handled
    // batch by batch.
    for (int32_t bit = 0; bit < 3; ++bit)
    {
        if ((m_BuiltinMask & (1 << bit)) != 0)
            split(s_BuiltinNames[bit], kBuiltinKinds[bit]);
    }

    if (!constantEntries.empty())
    {
        // Sized for the largest batch, so this one sheet serves them all; a shorter last batch
        // uses only its first slots.
        const int32_t count = std::min(instanceCount, m_MaxInstances);
        ShaderPropertySheet* sheet = NewTempSheet();
        for (const Entry& entry : constantEntries)
            sheet->SetArrayProperty(entry.name, entry.kind, count);
        // A second loop, so that data pointers are taken only after the last array has been added.
        for (const Entry& entry : constantEntries)
        {
            const int32_t index = sheet->FindPropertyIndex(entry.name, entry.kind);
            uint8_t* destination = sheet->GetValueDataForWrite(index);
            CopyFallbackElement(m_FallbackSheet, entry.name, entry.kind, destination);
            Replicate(destination, ShaderPropertySheet::ElementSize(entry.kind), count);
        }
        device.SetShaderPropertiesShared(*sheet);
        sheet->Release();
    }

    const bool needsInverse = (m_BuiltinMask & kInstancingWorldToObject) != 0;
    const uint8_t* worlds = userSheet.GetValueData(worldIndex);
    for (int32_t start = 0; start < instanceCount; start += m_MaxInstances)
    {
        const int32_t count = std::min(m_MaxInstances, instanceCount - start);
        bool userArraysSuffice = true;
        // Each array must cover the first batch entirely, or the program would read beyond the
        // user's elements.
        for (const Entry& entry : userEntries)
            userArraysSuffice = userArraysSuffice && userSheet.GetArraySize(entry.userIndex) >= count;

        ShaderPropertySheet* sheet = nullptr;
        // Only the first batch can use the user sheet unchanged: instance 0 of a draw reads
        // element 0, so later batches need their slice moved to the front.
        if (start == 0 && userArraysSuffice)
        {
            device.SetShaderPropertiesShared(userSheet);
            if (needsInverse)
            {
                sheet = NewTempSheet();
                sheet->SetArrayProperty(s_BuiltinNames[4], PropertyKind::Matrix, count);
                // Index 0 is right because the inverse array is the only property of this sheet.
                InvertMatrices(worlds, sheet->GetValueDataForWrite(0), count);
            }
        }
        else
        {
            sheet = NewTempSheet();
            for (const Entry& entry : userEntries)
                sheet->SetArrayProperty(entry.name, entry.kind, count);
            if ((m_BuiltinMask & kInstancingObjectToWorld) != 0)
                sheet->SetArrayProperty(s_BuiltinNames[3], PropertyKind::Matrix, count);
            if (needsInverse)
                sheet->SetArrayProperty(s_BuiltinNames[4], PropertyKind::Matrix, count);
            for (const Entry& entry : userEntries)
            {
                const int32_t bytes = ShaderPropertySheet::ElementSize(entry.kind);
                // What the user array still has for this batch. For six elements, start 4 and
                // count 4 it is 2, and the other two slots get the fallback; at start 8 the
                // difference is -2 and clamps to 0.
                const int32_t available = std::clamp(userSheet.GetArraySize(entry.userIndex) - start, 0, count);
                uint8_t* destination = sheet->GetValueDataForWrite(sheet->FindPropertyIndex(entry.name, entry.kind));
                std::memcpy(destination, userSheet.GetValueData(entry.userIndex) + static_cast<size_t>(start) * bytes,
                            static_cast<size_t>(available) * bytes);
                if (available < count)
                {
                    uint8_t* rest = destination + static_cast<size_t>(available) * bytes;
                    CopyFallbackElement(m_FallbackSheet, entry.name, entry.kind, rest);
                    Replicate(rest, bytes, count - available);
                }
            }
            const uint8_t* slice = worlds + static_cast<size_t>(start) * 64;
            // The array is there only if the layout's mask asked for it, so a missing index means
            // the programs don't read this matrix.
            const int32_t worldSlot = sheet->FindPropertyIndex(s_BuiltinNames[3], PropertyKind::Matrix);
            if (worldSlot >= 0)
                std::memcpy(sheet->GetValueDataForWrite(worldSlot), slice, static_cast<size_t>(count) * 64);
            const int32_t inverseSlot = sheet->FindPropertyIndex(s_BuiltinNames[4], PropertyKind::Matrix);
            if (inverseSlot >= 0)
                InvertMatrices(slice, sheet->GetValueDataForWrite(inverseSlot), count);
        }
        // Null when the user sheet covered the batch and no inverses were needed. Otherwise this
        // goes out after the user sheet and adds the inverses to it, or carries the copied slices.
        if (sheet != nullptr)
        {
            device.SetShaderPropertiesShared(*sheet);
            sheet->Release();
        }
        DrawWith(device, streams, range, count);
    }
}

bool IsGpuInstancingSupported() { return s_InstancingSupported; }

void* AllocateInstancedMeshRendererBlock() { return AllocateFrom(s_InstancedPool); }
void FreeInstancedMeshRendererBlock(void* block) { FreeTo(s_InstancedPool, block); }
void* AllocateIndirectMeshRendererBlock() { return AllocateFrom(s_IndirectPool); }
void FreeIndirectMeshRendererBlock(void* block) { FreeTo(s_IndirectPool, block); }
