#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/Graphics/Geometry/Mesh.h"

class GpuProgramParameters;
class MeshBuffers;
class ShaderPropertySheet;
class SharedMeshData;
struct RenderNode;

// GPU instancing: one instanced draw for many render nodes of one pass. The
// pass's programs declare per-instance constant buffers (kind
// kConstantBufferInstancing) of arrays indexed by the instance; the base
// instance of each draw travels in the float "kestu_BaseInstanceID".
// An InstancingProps is the per-instance layout of one pass application;
// batch sheets hold the arrays of one draw batch. Built on the thread that
// prepares the draws (main thread or render-loop jobs); batch sheets come
// from temporary job memory and may be released on another thread.

// The arrays the engine fills itself, one bit each in the layout's mask.
enum InstancingBuiltinBits : int32_t
{
    kInstancingLODFade = 1 << 0,           // "kestu_LODFadeArray", float
    kInstancingSpriteFlip = 1 << 1,        // "kestu_SpriteFlipArray", vector
    kInstancingSpriteColor = 1 << 2,       // "kestu_SpriteRendererColorArray", vector
    kInstancingObjectToWorld = 1 << 3,     // "kestu_ObjectToWorldArray", matrix
    kInstancingWorldToObject = 1 << 4,     // "kestu_WorldToObjectArray", matrix
};
constexpr int32_t kInstancingBuiltinCount = 5;

// The draw data of a sprite render node (its custom data), as the sprite
// node fill writes it; instancing reads the colour and the flips.
struct SpriteNodeDrawData
{
    MeshBuffers* buffers;      // one reference held by the node
    SharedMeshData* meshData;  // one reference held by the node
    ColorRGBAf color;
    bool flipX;
    bool flipY;
    int32_t maskInteraction;   // 0 none, 1 visible inside, 2 visible outside sprite masks
};

// One node to draw: its index in the node array and the caller's sub-draw
// key (compared only: a change starts a new draw).
struct InstancingEntry
{
    int32_t nodeIndex;
    uint32_t subDrawKey;
};

// What a set-up callback prepares for a run of instances: the geometry's
// streams and the range each draw covers (its instance count is set here).
struct InstancedDrawSetup
{
    MeshDrawStreams streams;
    DrawBuffersRange range = {};
};
// Prepares the sub-draw of the node; false when it cannot be drawn (the
// answer holds until the next state change).
using InstancedDrawSetupFunction = bool (*)(const RenderNode& node, void* argument, uint32_t subDrawKey, InstancedDrawSetup& setup);

class InstancingProps
{
public:
    // Kinds of the property list: per-instance floats, vectors and matrices
    // (one above the sheet's PropertyKind), and values the programs read from
    // ordinary buffers or loose.
    enum : int32_t
    {
        kKindShared = 0,
        kKindFloat = 1,
        kKindVector = 2,
        kKindMatrix = 3,
    };
    struct Property
    {
        int32_t name;
        int32_t kind;
    };

    InstancingProps();

    // Derives the layout from the stage tables (any may be null).
    void Build(const GpuProgramParameters* const stages[kShaderTypeCount]);
    void Reset();
    // Whether nodes whose custom sheet is this one can be instanced: only
    // single floats, vectors and matrices, each in the kind the layout lists.
    bool IsCompatibleSheet(const ShaderPropertySheet& sheet) const;

    // Fills slots [firstSlot, firstSlot + count) of the batch sheet from the
    // entries' nodes.
    void FillInstanceData(ShaderPropertySheet& sheet, int32_t firstSlot, const InstancingEntry* entries, int32_t count,
                          const RenderNode* nodes) const;
    // Draws the entries' nodes in batches of at most max instances; runs of
    // one state and sub-draw key become one instanced draw each.
    void DrawNodes(const RenderNode* nodes, const InstancingEntry* entries, int32_t entryCount, void* argument,
                   InstancedDrawSetupFunction setup) const;
    // A command buffer's instanced mesh draw: one instance per element of the
    // user sheet's "kestu_ObjectToWorldArray".
    void DrawMeshInstanced(const ShaderPropertySheet& userSheet, const MeshDrawStreams& streams, const DrawBuffersRange& range) const;

    int32_t GetMaxInstances() const { return m_MaxInstances; }
    int32_t GetBuiltinMask() const { return m_BuiltinMask; }
    int32_t GetPerInstancePropertyCount() const { return m_PerInstanceCount; }
    int32_t GetBytesPerInstance() const { return m_BytesPerInstance; }
    const dynamic_array<Property>& GetProperties() const { return m_Properties; }
    // The material's built sheet, where values a node lacks come from.
    const ShaderPropertySheet* GetFallbackSheet() const { return m_FallbackSheet; }
    void SetFallbackSheet(const ShaderPropertySheet* sheet) { m_FallbackSheet = sheet; }

private:
    int32_t m_MaxInstances;
    int32_t m_BuiltinMask;
    const ShaderPropertySheet* m_FallbackSheet;
    dynamic_array<Property> m_Properties;
    int32_t m_PerInstanceCount;
    int32_t m_BytesPerInstance;
};

// A batch sheet (reference count 1) with empty arrays of the instance count
// for every per-instance property of the layout.
ShaderPropertySheet* AllocateInstancingPropertySheet(const InstancingProps& layout, int32_t instanceCount);

// The device's instancing support, refreshed whenever the capabilities are.
bool IsGpuInstancingSupported();

// Blocks for the intermediate renderers of instanced and indirect mesh draws
// (one renderer each, 16-byte aligned); any thread.
void* AllocateInstancedMeshRendererBlock();
void FreeInstancedMeshRendererBlock(void* block);
void* AllocateIndirectMeshRendererBlock();
void FreeIndirectMeshRendererBlock(void* block);
