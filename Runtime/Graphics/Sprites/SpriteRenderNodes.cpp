/*
 * Turns sprite renderers into render nodes and draws those nodes. The fills, over a run of scene
 * nodes or for one renderer, attach a SpriteNodeDrawData that holds references to the mesh and GPU
 * buffers plus a snapshot of tint, flips and mask mode, and install the draw and release
 * callbacks. The single draw streams vertices in object space and relies on the object matrix set
 * beforehand; a batch is instanced from the GPU buffers or merged on the CPU.
 * ReleaseSpriteRenderNode returns both references. Mask stencil states are cached per device and
 * forgotten on device events.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderNodes.h"

#include <cstring>
#include <new>

#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/TransformVertices.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/BatchVertexTransform.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Graphics/Textures/SpriteRenderFunctions.h"
#include "Runtime/Shaders/Instancing/InstancingProps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr const char* kIncompleteMeshWarning = "Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.";
constexpr uint32_t kNodeKindCallback = 1;
constexpr uint32_t kTexCoordChannels = kShaderChannelMaskTexCoords;

// ---- stencil states -----------------------------------------------------------------

struct MaskStencilStates
{
    // The device the cached states belong to; null means none have been created yet, so the next
    // request builds them.
    GfxDevice* device = nullptr;
    const DeviceStencilState* states[3] = {};
};
MaskStencilStates s_MaskStates;

// The event's argument is ignored: whatever happened to the device, the cache is emptied and
// refilled on the next request.
void ForgetMaskStencilStates(int) { s_MaskStates = MaskStencilStates(); }

// ---- one node's geometry ---------------------------------------------------------------

const SpriteNodeDrawData* DrawDataOf(const RenderNode& node) { return static_cast<const SpriteNodeDrawData*>(node.customData); }

// The channels the pass needs that the mesh lacks and the device can
// default (normal and tangent here; colour is always written).
uint32_t DefaultedChannels(uint32_t passChannels, uint32_t meshDirections)
{
    // The last term limits the result to directions. If the pass wants position, normal, tangent
    // and TexCoord0 and the mesh has a readable normal, the answer is the tangent alone, provided
    // the device lists it; a missing TexCoord0 is not reported here.
    return passChannels & ~meshDirections & GetGraphicsCaps().defaultStreamChannels & (kShaderChannelMaskNormal | kShaderChannelMaskTangent);
}

// The copy flags for the vertex kernels: defaults for missing normal and
// tangent, the tint, always the negative defaults, and the flips.
uint32_t CopyFlags(uint32_t defaulted, const SpriteNodeDrawData& data)
{
    uint32_t flags = kTransformConstantColor | kTransformNegativeDefaults;
    flags |= (defaulted & kShaderChannelMaskNormal) != 0 ? kTransformDefaultNormal : 0u;
    flags |= (defaulted & kShaderChannelMaskTangent) != 0 ? kTransformDefaultTangent : 0u;
    flags |= data.flipX ? kTransformMirrorX : 0u;
    flags |= data.flipY ? kTransformMirrorY : 0u;
    return flags;
}

// The tint as one 32-bit word in the byte order of ColorRGBA32, converted to the active colour
// space first. Both the streamed and the merged path take their vertex colour from it, so a sprite
// looks the same either way.
uint32_t PackedTint(const SpriteNodeDrawData& data)
{
    const ColorRGBA32 color = ConvertColorToActiveSpace32(data.color);
    uint32_t packed;
    std::memcpy(&packed, &color, sizeof(packed));
    return packed;
}

// Where the texture coordinates of a sprite vertex lie: the channels from
// TexCoord0 on, together after the position (and normal) in one stream.
struct SourceLayout
{
    // An offset of -1 marks a direction that is absent, or stored in a stream or format other than
    // the one the vertex kernels read.
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    uint32_t extraOffset = 0;
    // Zero when no texture coordinates were found; the single draw then passes a null source for
    // them.
    uint32_t extraBytes = 0;
    uint32_t texCoords = 0;
};

// Works out whether the single draw can stream this mesh, and from where. False means the node is
// not drawn at all, whereas an unreadable normal or tangent merely keeps its offset of -1.
bool DescribeSource(const VertexData& vertices, SourceLayout& out)
{
    const ChannelInfo& position = vertices.GetChannel(kShaderChannelVertex);
    // The single draw hands the kernel the start of the stream as the position and no offset for
    // it, hence the demand for offset 0.
    if (position.format != kVertexFormatFloat || position.dimension != 3 || position.offset != 0 || vertices.GetDataPtr() == nullptr)
        return false;
    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    if (normal.IsValid() && normal.stream == position.stream && normal.format == kVertexFormatFloat && normal.dimension == 3)
        out.normalOffset = normal.offset;
    if (tangent.IsValid() && tangent.stream == position.stream && tangent.format == kVertexFormatFloat && tangent.dimension == 4)
        out.tangentOffset = tangent.offset;
    uint32_t end = 0;
    // Collects texture coordinates that lie back to back, as they are copied as one block. With
    // two floats at offset 12 and two more at 20, the block starts at 12 and has 28 - 12 = 16
    // bytes. Were the second pair at 24, the loop would stop with the first pair's 8 bytes. A
    // missing TexCoord0 ends it at once, even when later channels exist.
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
    {
        const ChannelInfo& info = vertices.GetChannel(channel);
        if (!info.IsValid())
            break;
        if (info.stream != position.stream || (out.texCoords != 0 && info.offset != end))
            break;
        if (out.texCoords == 0)
            out.extraOffset = info.offset;
        end = info.offset + info.GetSize();
        out.texCoords |= 1u << channel;
    }
    out.extraBytes = out.texCoords != 0 ? end - out.extraOffset : 0;
    // The block has to be whole 32-bit words; an empty one passes.
    return out.extraBytes % 4 == 0;
}

// The vertices a single draw streams: position, normal, the tint, the
// copied texture coordinates in the mesh's own formats, tangent.
uint32_t MakeStreamedLayout(const VertexData& vertices, uint32_t channels, VertexChannelsInfo& layout)
{
    // Texture coordinates keep the mesh's formats because their bytes are copied as they are.
    // Normal, colour and tangent are overridden, since the kernel writes them in these fixed
    // formats whatever the mesh stores, or when it stores none.
    VertexChannelsInfo reference = vertices.GetChannels();
    reference[kShaderChannelNormal] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    reference[kShaderChannelColor] = ChannelInfo{0, 0, kVertexFormatColor, 4};
    reference[kShaderChannelTangent] = ChannelInfo{0, 0, kVertexFormatFloat, 4};
    // Starts from cleared entries, because FormatOf compares the whole layout byte by byte.
    layout = VertexChannelsInfo();
    return MakeBatchVertexLayout(reference, channels, layout);
}

// The layouts of the plain sprite vertex (position, colour, UV) with what a
// pass may add: normal, tangent or both.
StaticMeshVertexFormat s_SpriteFormats[4] = {
    StaticMeshVertexFormat(kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0),
    StaticMeshVertexFormat(kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0),
    StaticMeshVertexFormat(kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTangent),
    StaticMeshVertexFormat(kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0 |
                           kShaderChannelMaskTangent),
};

// The static format when the layout is one of them, else the interned one.
MeshVertexFormat& FormatOf(const VertexChannelsInfo& layout, uint32_t channels)
{
    for (const StaticMeshVertexFormat& candidate : s_SpriteFormats)
    {
        MeshVertexFormat* format = candidate.GetVertexFormat();
        // An equal channel mask is not enough: a mesh with half-float texture coordinates has the
        // same channels as the plain sprite vertex but other formats and offsets, and would be
        // read wrongly through the static format.
        if (candidate.GetChannelMask() == channels && format != nullptr && std::memcmp(&format->GetChannels(), &layout, sizeof(layout)) == 0)
            return *format;
    }
    return *GetMeshVertexFormatManager().GetFormat(layout);
}

// ---- instancing -------------------------------------------------------------------------

bool SetUpInstancedSprite(const RenderNode& node, void* argument, uint32_t, InstancedDrawSetup& setup)
{
    // The argument is the address of the passChannels that DrawInstanced gives to DrawNodes.
    const uint32_t passChannels = *static_cast<const uint32_t*>(argument);
    const SpriteNodeDrawData* data = DrawDataOf(node);
    if (data == nullptr || data->buffers == nullptr || data->meshData == nullptr)
        return false;
    const MeshBuffers& buffers = *data->buffers;
    const SharedMeshData& mesh = *data->meshData;
    // Instancing reads the GPU buffers alone, so a node whose buffers have not been created is
    // turned down here, although the single draw could still stream it from the CPU mesh.
    if (buffers.m_VertexFormat == nullptr || mesh.GetVertexCount() == 0 || buffers.m_IndexBuffer == nullptr || mesh.m_SubMeshes.empty())
        return false;
    setup.streams = MeshDrawStreams();
    VertexStreamSet& streams = setup.streams.streams;
    streams.indexBuffer = buffers.m_IndexBuffer;
    // Stops at the first slot without a buffer, so the streams handed over are consecutive.
    for (int s = 0; s < kMaxVertexStreams && buffers.m_Streams[s].buffer != nullptr; ++s)
        streams.streams[streams.streamCount++] = VertexStreamSource{buffers.m_Streams[s].buffer, buffers.m_Streams[s].stride};
    const uint32_t formatChannels = buffers.m_VertexFormat->GetChannelMask();
    // Adds streams for channels the pass reads and the mesh's format lacks. The check after it
    // therefore fails just when neither the mesh nor the defaults supplied a stream.
    AddDefaultVertexStreams(GetGfxDevice(), streams, mesh.GetVertexCount(), passChannels, formatChannels);
    if (streams.streamCount == 0)
        return false;
    setup.streams.declaration = buffers.m_VertexFormat->GetVertexDeclaration(passChannels, nullptr, 0);
    setup.streams.availableChannels = formatChannels;
    const SubMesh& subMesh = mesh.m_SubMeshes[0];
    // Quads are drawn from the submesh's converted triangle indices, with their own start and
    // count: one quad of 4 indices becomes two triangles with 6.
    const bool quads = subMesh.topology == kPrimitiveQuads;
    setup.range = DrawBuffersRange{quads ? static_cast<int32_t>(kPrimitiveTriangles) : subMesh.topology,
                                   quads ? subMesh.convertedFirstByte : subMesh.firstByte,
                                   quads ? subMesh.convertedIndexCount : subMesh.indexCount,
                                   0,
                                   subMesh.firstVertex,
                                   subMesh.vertexCount,
                                   0,
                                   0};
    return true;
}

void DrawInstanced(RenderNodeQueue& queue, const BatchRendererBatch& descriptor, uint32_t passChannels)
{
    dynamic_array<InstancingEntry> entries(kMemTempAlloc);
    entries.reserve(static_cast<size_t>(descriptor.batch.count));
    for (int32_t i = 0; i < descriptor.batch.count; ++i)
        entries.push_back(InstancingEntry{descriptor.batch.entries[i].nodeIndex, 0});
    // passChannels is passed by address and lives on this stack frame; SetUpInstancedSprite reads
    // it back through its argument.
    descriptor.instancing->DrawNodes(queue.GetNodes(), entries.data(), static_cast<int32_t>(entries.size()), &passChannels, &SetUpInstancedSprite);
}

// ---- dynamic batches ----------------------------------------------------------------------

struct BatchNames
{
    FastPropertyName rendererColor = FastPropertyName::FromName("_RendererColor");
    FastPropertyName flip = FastPropertyName::FromName("_Flip");
};
const BatchNames& Names()
{
    // Built on the first call instead of during static initialisation; the language guarantees
    // that this happens once.
    static const BatchNames names;
    return names;
}

// Whether a node may open a batch under the channels in use.
bool CanOpenBatch(const SharedMeshData& mesh, uint32_t channelsInUse)
{
    const uint32_t vertices = mesh.GetVertexCount();
    // The second limit weighs vertices by channel count: 100 vertices with 3 channels in use count
    // as 300. A mesh without indices is refused, but one without vertices passes and is caught by
    // the zero test before the batch is drawn.
    return vertices <= kSpriteBatchMaxNodeVertices && !mesh.m_IndexBuffer.empty() &&
           vertices * static_cast<uint32_t>(CountChannels(channelsInUse)) <= kSpriteBatchMaxNodeComponents &&
           mesh.m_IndexBuffer.size() < kSpriteBatchMaxNodeIndexBytes;
}

// Sets the node's matrix on the device before its callback, because DrawSpriteRenderNode streams
// untransformed vertices.
void DrawAlone(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t passChannels)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    SetObjectMatrixOnDevice(node.worldMatrix, node.transformType);
    if (node.singleDraw != nullptr)
        node.singleDraw(queue, nodeIndex, passChannels, 0);
}

// Draws the run as one dynamic batch; false when the device took none of it.
bool DrawDynamicBatch(GfxDevice& device, RenderNodeQueue& queue, const RenderNodeBatchEntry* entries, int32_t count, uint32_t passChannels,
                      uint32_t vertexTotal, uint32_t indexTotal)
{
    // The caller has made sure that each entry of the run has draw data and a mesh. The first mesh
    // decides the layout for all of them, which is why the run admits only meshes with matching
    // channels and formats.
    const SharedMeshData& first = *DrawDataOf(queue.GetNode(entries[0].nodeIndex))->meshData;
    const uint32_t meshChannels = first.m_VertexData.GetChannelMask();
    const uint32_t lacking = passChannels & ~meshChannels & GetGraphicsCaps().defaultStreamChannels;
    VertexChannelsInfo layout = {};
    // Colour is part of the layout even when the mesh has none, since each vertex receives its
    // sprite's tint.
    const uint32_t stride = MakeBatchVertexLayout(first.m_VertexData.GetChannels(), (meshChannels & ~kShaderChannelMaskColor) | lacking |
                                                      kShaderChannelMaskColor, layout);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormat(layout);
    VertexDeclaration* declaration = format->GetVertexDeclaration(passChannels, nullptr, 0);
    device.BeginDynamicBatching(passChannels, format->GetChannelMask(), stride, declaration, vertexTotal, indexTotal, kPrimitiveTriangles);
    // Nothing has been drawn at this point, so the caller can draw the run node by node without
    // any sprite appearing twice.
    if (!device.IsDynamicBatchActive())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.GetNode(entries[i].nodeIndex);
        const SpriteNodeDrawData& data = *DrawDataOf(node);
        const SharedMeshData& mesh = *data.meshData;
        DynamicBatchVertexSource source;
        // The tint goes in as the source's user word; kBatchColorFromUserWord below makes it the
        // colour of the node's vertices.
        MakeBatchVertexSource(mesh, source, PackedTint(data));
        const uint32_t missing = lacking & ~mesh.m_VertexData.GetChannelMask();
        uint32_t flags = kBatchNegativeDefaults | kBatchColorFromUserWord;
        flags |= (missing & kShaderChannelMaskNormal) != 0 ? kBatchDefaultNormal : 0u;
        flags |= (missing & kShaderChannelMaskTangent) != 0 ? kBatchDefaultTangent : 0u;
        flags |= data.flipX ? kBatchMirrorX : 0u;
        flags |= data.flipY ? kBatchMirrorY : 0u;
        // Each node brings its own world matrix, tint and flips, so sprites that differ in these
        // still share one batch.
        device.DynamicBatchMesh(node.worldMatrix, source, 0, mesh.GetVertexCount(), mesh.GetIndices(), mesh.GetIndexCount(), 0, flags);
    }
    device.EndDynamicBatching(0);
    return true;
}

bool SameTexCoordFormats(const SharedMeshData& mesh, uint32_t channelsInUse, const SharedMeshData& reference)
{
    // Compares colour as well as texture coordinates, limited to the channels in use. Position,
    // normal and tangent formats are not looked at.
    return HasCompatibleChannelFormats(mesh, channelsInUse & (kShaderChannelMaskColor | kTexCoordChannels), reference.m_VertexData.GetChannels());
}

// ---- fills --------------------------------------------------------------------------------

bool HasDrawableMesh(const SharedMeshData& mesh, bool warn)
{
    // Exactly one submesh and at least one 16-bit index (2 bytes) are required. A mesh that passes
    // this but has no vertices is turned down without a warning.
    if (mesh.m_SubMeshes.size() != 1 || mesh.m_IndexBuffer.size() < 2)
    {
        if (warn)
            WarningString(kIncompleteMeshWarning);
        return false;
    }
    return mesh.GetVertexCount() > 0;
}

// Fills nodes for consecutive sprite renderers. position moves through the scene nodes while
// writeCursor advances only for finished nodes, so skipped sprites leave no holes: if the second
// of three is skipped, the first and third take adjacent slots. Leaving through return keeps
// position on the scene node that was not handled; continue steps past it.
void FillRun(RenderNodePrepareContext& context, bool mainThread)
{
    const bool wantsProbes = (context.flags & kRenderNodePrepareProbes) != 0 && context.lighting != nullptr;
    for (; context.position < context.end; ++context.position)
    {
        const SceneNode& sceneNode = context.SceneNodeAt(context.position);
        BaseRenderer* base = sceneNode.renderer;
        // A renderer of another type ends the run, with position left on it.
        if (base == nullptr || base->GetRendererType() != kRendererSprite)
            return;
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(static_cast<Renderer*>(base));
        if (sceneNode.IsExcluded() || renderer->GetCachedSprite() == nullptr)
            continue;
        if (!renderer->PrepareRenderBuffers(!mainThread))
        {
            // A renderer the job could not prepare is put on the context's reference list; on the
            // main thread it is just skipped.
            if (!mainThread)
                RenderNodePrepareJob::AppendRendererReference(context);
            continue;
        }
        SpriteRenderData* data = renderer->GetRenderData();
        if (data == nullptr)
            continue;
        // This reference covers the check only. FinishSpriteRenderNode takes the one the node
        // keeps.
        SharedMeshData* mesh = data->AcquireSharedMeshData();
        const bool drawable = HasDrawableMesh(*mesh, true);
        mesh->Release();
        if (!drawable)
            continue;
        RenderNode* node = context.GetNodeForWrite(context.writeCursor);
        if (node == nullptr)
            return;
        BaseRenderer::FillRenderNodeBasics(*renderer, renderer->m_TransformInfo, *node, context.LODFadeOf(sceneNode));
        if (wantsProbes)
            BaseRenderer::FillRenderNodeProbes(*renderer, renderer->m_TransformInfo, *context.lighting, *node);
        // The material fill has a separate variant for the job; either may refuse, and the node is
        // then undone below.
        const bool materials = mainThread ? BaseRenderer::FillRenderNodeMaterials(*renderer, *context.allocator, *node)
                                          : BaseRenderer::FillRenderNodeMaterialsJob(*renderer, *context.allocator, *node);
        if (!materials)
        {
            // The reset below would overwrite the pointer, so the property sheet's reference is
            // given up first. writeCursor stays put, and the next sprite reuses this slot.
            if (node->customProperties != nullptr)
                node->customProperties->Release();
            *node = RenderNode();
            RenderNodePrepareJob::AppendRendererReference(context);
            continue;
        }
        // Comes after the last step that can fail, so no mesh or buffer reference has to be
        // returned on the paths above.
        FinishSpriteRenderNode(*renderer, *data, *context.allocator, *node);
        node->batchingData[0] = kNodeBatchingDynamic | kNodeBatchingInstanced;
        ++context.writeCursor;
    }
}
} // namespace

// Creates the states for all three interactions together when the device differs from the cached
// one, then answers from the cache. Interactions outside 0 to 2 give null.
const DeviceStencilState* GetSpriteMaskStencilState(GfxDevice& device, int32_t interaction)
{
    if (interaction < 0 || interaction > 2)
        return nullptr;
    if (s_MaskStates.device != &device)
    {
        s_MaskStates = MaskStencilStates();
        s_MaskStates.device = &device;
        for (int32_t i = 0; i < 3; ++i)
            s_MaskStates.states[i] = CreateSpriteMaskStencilState(device, i);
    }
    return s_MaskStates.states[interaction];
}

void InitializeSpriteRenderNodes()
{
    // Registered so that states of a device that was reset or replaced are not handed out again.
    GlobalCallbacks::Get().gfxDeviceEvent.Register(&ForgetMaskStencilStates);
    RegisterRenderNodePrepareCallbacks(kRendererSprite, &FillSpriteRenderNodesMainThread, &FillSpriteRenderNodesJob, nullptr, nullptr);
}

// Unregisters the handler and empties the cache, so no state pointers stay behind.
void CleanupSpriteRenderNodes()
{
    GlobalCallbacks::Get().gfxDeviceEvent.Unregister(&ForgetMaskStencilStates);
    s_MaskStates = MaskStencilStates();
}

void FillSpriteRenderNodesMainThread(RenderNodePrepareContext& context) { FillRun(context, true); }

void FillSpriteRenderNodesJob(RenderNodePrepareContext& context) { FillRun(context, false); }

// Makes a filled node a sprite node. It takes one reference to the mesh and, if present, one to
// the buffers, which ReleaseSpriteRenderNode gives back. The renderer must have a cached sprite,
// because its ID is read without a test; FillRun skips renderers without one.
void FinishSpriteRenderNode(const SpriteRenderer& renderer, const SpriteRenderData& data, PageAllocator& allocator, RenderNode& node)
{
    // Placed in the allocator's memory and never destroyed by a delete, so the references inside
    // have to be released by hand.
    SpriteNodeDrawData* drawData = new (allocator.Allocate(sizeof(SpriteNodeDrawData))) SpriteNodeDrawData();
    // The cast is needed for counting the reference; the buffers themselves are not changed.
    MeshBuffers* buffers = const_cast<MeshBuffers*>(data.GetMeshBuffers());
    if (buffers != nullptr)
        buffers->AddRef();
    drawData->buffers = buffers;
    drawData->meshData = data.AcquireSharedMeshData();
    // Copied by value, so changes to the renderer after this do not reach a node already queued.
    drawData->color = renderer.GetColor();
    drawData->flipX = renderer.GetFlipX();
    drawData->flipY = renderer.GetFlipY();
    drawData->maskInteraction = renderer.GetMaskInteraction();
    node.customData = drawData;
    // Nodes showing the same sprite get the same key.
    node.meshKey = static_cast<int32_t>(renderer.GetCachedSprite()->GetSpriteID());
    // Overrides the probe data that the earlier fill steps may have stored, so it has to follow
    // them.
    BaseRenderer::DisableNodeProbes(node);
    node.lightProbeIndex = -1;
    node.reflectionProbeIndices[1] = -1;
    node.nodeKind = kNodeKindCallback;
    node.singleDraw = &DrawSpriteRenderNode;
    node.drawWithOwnData = nullptr;
    node.batchDraw = &DrawSpriteRenderNodeBatch;
    node.release = &ReleaseSpriteRenderNode;
}

// Fills a node for this renderer alone and answers its index, or -1 when there is nothing to draw.
// The checks run before the base class adds a node, so a refused sprite leaves none behind.
int32_t SpriteRenderer::FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request)
{
    RefreshSortKey();
    // Two or more materials are refused with a warning instead of drawing with the first.
    if (GetMaterialCount() >= 2)
    {
        WarningStringObject(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's "
                                         "material list.",
                                         m_GameObject != nullptr ? m_GameObject->GetName() : "")
                                .c_str(),
                            GetInstanceID());
        return -1;
    }
    if (!PrepareRenderBuffers(false))
        return -1;
    SpriteRenderData* data = GetRenderData();
    if (data == nullptr)
        return -1;
    SharedMeshData* mesh = data->AcquireSharedMeshData();
    // An incomplete mesh is passed over silently here, unlike in FillRun.
    const bool drawable = HasDrawableMesh(*mesh, false);
    mesh->Release();
    if (!drawable)
        return -1;
    const int32_t index = BaseRenderer::FillRenderNode(nodes, request);
    if (index < 0)
        return -1;
    FinishSpriteRenderNode(*this, *data, *request.allocator, nodes.GetNode(index));
    return index;
}

// Streams one sprite: its vertices are rewritten into a dynamic chunk with tint, flips and default
// directions applied, then drawn with the node's properties and mask state. It needs the object
// matrix on the device already, as DrawAlone sets it. A bad index, missing data, an empty mesh or
// a failed chunk draws nothing.
void DrawSpriteRenderNode(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || nodeIndex < 0 || nodeIndex >= queue.GetNodeCount())
        return;
    const RenderNode& node = queue.GetNode(nodeIndex);
    const SpriteNodeDrawData* data = DrawDataOf(node);
    if (data == nullptr || data->meshData == nullptr)
        return;
    const SharedMeshData& mesh = *data->meshData;
    const VertexData& vertices = mesh.m_VertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    const uint32_t indexCount = mesh.GetIndexCount();
    SourceLayout source;
    if (vertexCount == 0 || indexCount == 0 || !DescribeSource(vertices, source))
        return;

    // A normal or tangent the kernels cannot read counts as missing.
    const uint32_t meshDirections = (source.normalOffset >= 0 ? kShaderChannelMaskNormal : 0u) | (source.tangentOffset >= 0 ? kShaderChannelMaskTangent : 0u);
    const uint32_t defaulted = DefaultedChannels(channels, meshDirections);
    // Also the mask the kernel's output must match: a direction appears here if it is either read
    // from the mesh or defaulted, never otherwise.
    const uint32_t outputChannels = kShaderChannelMaskVertex | meshDirections | defaulted | kShaderChannelMaskColor | source.texCoords;
    VertexChannelsInfo layout;
    const uint32_t stride = MakeStreamedLayout(vertices, outputChannels, layout);
    DynamicVBO* vbo = device->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // Nothing on the device has been changed before this point, so giving up needs no undoing.
    if (vbo == nullptr || !vbo->GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    const StreamInfo& stream = vertices.GetStream(vertices.GetChannel(kShaderChannelVertex).stream);
    const uint8_t* base = vertices.GetDataPtr() + stream.offset;
    const uint32_t flags = CopyFlags(defaulted, *data);
    // The identity matrix keeps the vertices in object space; the world transform comes from the
    // device's object matrix.
    TransformVertices(chunk.vertexPointer, Matrix4x4f::identity, static_cast<int32_t>(vertexCount), base, source.normalOffset, source.tangentOffset,
                      static_cast<int32_t>(stream.stride), source.extraBytes != 0 ? base + source.extraOffset : nullptr,
                      MakeTransformExtraLayout(source.extraBytes, stream.stride), MakeTransformFlags(flags, PackedTint(*data)));
    // The indices can be copied unchanged because the chunk holds the mesh's vertices in the same
    // order from its start.
    std::memcpy(chunk.indexPointer, mesh.GetIndices(), static_cast<size_t>(indexCount) * 2);
    // Writing ends here: the chunk is handed back with the counts used before DrawChunk reads it.
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);

    if (node.customProperties != nullptr)
        device->SetShaderPropertiesShared(*node.customProperties);
    // Any other interaction leaves the stencil state as the pass set it.
    if (data->maskInteraction == kSpriteMaskVisibleInsideMask || data->maskInteraction == kSpriteMaskVisibleOutsideMask)
        SetStencilStateRefOne(*device, GetSpriteMaskStencilState(*device, data->maskInteraction));
    // The format describes the vertex as written, while the declaration is chosen for the channels
    // the pass reads.
    VertexDeclaration* declaration = FormatOf(layout, outputChannels).GetVertexDeclaration(channels, nullptr, 0);
    vbo->DrawChunk(chunk, channels, outputChannels, declaration, nullptr, 0);
}

// Draws a batch either instanced or as a series of dynamic batches. The second way walks the
// entries in order, gathers the longest run of neighbours that can share a vertex layout and mask
// mode, and falls back to single draws where merging is not possible. Entries are never reordered,
// which keeps overlapping sprites in their sorted order.
void DrawSpriteRenderNodeBatch(RenderNodeQueue& queue, const void* batchData, uint32_t channels)
{
    const BatchRendererBatch* descriptor = static_cast<const BatchRendererBatch*>(batchData);
    GfxDevice* device = GetGfxDevicePtr();
    if (descriptor == nullptr || descriptor->batch.entries == nullptr || descriptor->batch.count <= 0 || device == nullptr)
        return;
    if (descriptor->instancing != nullptr)
    {
        DrawInstanced(queue, *descriptor, channels);
        return;
    }
    const RenderNodeBatchEntry* entries = descriptor->batch.entries;
    const int32_t count = descriptor->batch.count;
    // The first node's properties stand for the whole batch.
    if (const ShaderPropertySheet* sheet = queue.GetNode(entries[0].nodeIndex).customProperties)
        device->SetShaderPropertiesShared(*sheet);
    // Colour and mirroring travel in the vertices.
    ShaderPropertySheet neutral(kMemTempAlloc);
    // Set after the node's own sheet, so these neutral values win; otherwise tint and flip would
    // be applied a second time on top of the vertices.
    neutral.SetVector(Names().rendererColor, Vector4f(1.0f, 1.0f, 1.0f, 1.0f), 0);
    neutral.SetVector(Names().flip, Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 0);
    device->SetShaderPropertiesCopied(neutral);

    const uint32_t channelsInUse = FillChannelGaps(channels);
    int32_t i = 0;
    // Each pass handles entries i up to end. Five compatible sprites with mask interactions 1, 1,
    // 2, 2, 1 give the runs 0-1, 2-3 and 4; the last does not join the first because only
    // neighbours merge.
    while (i < count)
    {
        const RenderNode& head = queue.GetNode(entries[i].nodeIndex);
        const SpriteNodeDrawData* headData = DrawDataOf(head);
        if (!descriptor->mayMerge || headData == nullptr || headData->meshData == nullptr || !CanOpenBatch(*headData->meshData, channelsInUse))
        {
            DrawAlone(queue, entries[i].nodeIndex, channels);
            ++i;
            continue;
        }
        const SharedMeshData& reference = *headData->meshData;
        // Only channels in use have to agree; meshes may differ in channels the pass does not
        // read.
        const uint32_t headChannels = reference.m_VertexData.GetChannelMask() & channelsInUse;
        uint32_t vertices = reference.GetVertexCount();
        uint32_t indices = reference.GetIndexCount();
        int32_t end = i + 1;
        for (; end < count; ++end)
        {
            const SpriteNodeDrawData* next = DrawDataOf(queue.GetNode(entries[end].nodeIndex));
            // The stencil state is set once per run, so a different mask interaction has to start
            // a new one.
            if (next == nullptr || next->meshData == nullptr || next->maskInteraction != headData->maskInteraction)
                break;
            const SharedMeshData& mesh = *next->meshData;
            // The candidate is tested before it is added. The vertex total must stay below its
            // limit, while the index total may reach it.
            if ((mesh.m_VertexData.GetChannelMask() & channelsInUse) != headChannels || !SameTexCoordFormats(mesh, channelsInUse, reference) ||
                vertices + mesh.GetVertexCount() >= kSpriteBatchMaxVertices || indices + mesh.GetIndexCount() > kSpriteBatchMaxIndices)
                break;
            vertices += mesh.GetVertexCount();
            indices += mesh.GetIndexCount();
        }
        const int32_t interaction = headData->maskInteraction;
        if (interaction == kSpriteMaskVisibleInsideMask || interaction == kSpriteMaskVisibleOutsideMask)
            SetStencilStateRefOne(*device, GetSpriteMaskStencilState(*device, interaction));
        // A run of one sprite takes this path too. On failure the nodes are drawn singly in the
        // same order, and DrawSpriteRenderNode passes over those without geometry.
        if (vertices == 0 || indices == 0 || !DrawDynamicBatch(*device, queue, entries + i, end - i, channels, vertices, indices))
        {
            for (int32_t k = i; k < end; ++k)
                DrawAlone(queue, entries[k].nodeIndex, channels);
        }
        // end is at least i + 1, so the loop moves on even when nothing could be merged.
        i = end;
    }
}

// Gives back the references that FinishSpriteRenderNode took. The pointers are cleared afterwards,
// so a second call does nothing, and the draw functions treat the node as having no mesh. The draw
// data's memory stays with the allocator it came from.
void ReleaseSpriteRenderNode(RenderNodeQueue& queue, int32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    SpriteNodeDrawData* data = static_cast<SpriteNodeDrawData*>(node.customData);
    if (data == nullptr)
        return;
    if (data->meshData != nullptr)
        data->meshData->Release();
    if (data->buffers != nullptr)
        data->buffers->Release();
    data->meshData = nullptr;
    data->buffers = nullptr;
}
