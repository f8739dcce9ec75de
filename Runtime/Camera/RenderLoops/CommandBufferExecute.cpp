/*
 * Plays recorded rendering command buffers back on the graphics device. ExecuteCommandBuffer saves
 * device state, appends the node slots the buffer's draws need and lets a CommandInterpreter read
 * the stream: an id, then the record's fields, then the Run overload for that record type. Render
 * targets named by type or name are found through ResolveRenderTarget, which relies on the
 * built-in table and the temporary-target list that ExecuteCommandBuffer sets up before the first
 * record. Afterwards the state is put back unless the caller asks to keep it. Cameras come in
 * through a hook, lights with a scratch queue.
 */
#include "Runtime/Camera/RenderLoops/CommandBufferExecute.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecords.h"
#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogMessageOnceSet.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Graphics/Textures/GLTextureSettings.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/TextureCopy.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "Runtime/Shaders/Compute/ComputeShaderRegistry.h"
#include "Runtime/Shaders/Instancing/InstancingProps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Reported as the previous command when the very first record fails.
constexpr uint32_t kNoPreviousCommand = 36;
// Keyword indices run from 0 to 255; a record outside that range ends the stream.
constexpr int32_t kKeywordLimit = 256;
// The render-texture format of shadow maps.
constexpr int32_t kShadowMapColorFormat = 3;
constexpr uint32_t kPassNotApplied = 0xFFFFFFFFu;
constexpr float kTransformTypeTolerance = 1e-5f;

// The same buffer may run every frame, so a message is filtered by its text, mode and instance ID
// before it is logged. Pass the object's ID when the message concerns one object.
void LogOnce(const core::string& message, uint32_t mode, int32_t instanceID = 0)
{
    if (!ShouldLogMessageOnce(message.c_str(), mode, instanceID))
        return;
    if (mode == kLogModeError)
        ErrorString(message);
    else
        WarningString(message);
}

// Records hold instance IDs, not pointers, so an object destroyed after recording is found missing
// here. ID 0, an unknown ID and an object of another type all give null, which is what makes the
// static casts in the callers valid.
Object* ObjectFromID(int32_t instanceID, const TypeRecord* type)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(InstanceID(instanceID)) : nullptr;
    return object != nullptr && object->IsDerivedFrom(type) ? object : nullptr;
}
RenderTexture* RenderTextureFromID(int32_t instanceID)
{
    return static_cast<RenderTexture*>(ObjectFromID(instanceID, &NativeType::RenderTexture));
}
Texture* TextureFromID(int32_t instanceID)
{
    return static_cast<Texture*>(ObjectFromID(instanceID, &NativeType::Texture));
}

void FillBuiltinTargets(RenderingCommandBuffer& buffer)
{
    // Cleared first, so that no pointer from an earlier execution survives when there is no
    // current camera or rendering state.
    std::fill(std::begin(buffer.builtinTargets), std::end(buffer.builtinTargets), nullptr);
    RenderManager* manager = GetRenderManagerPtr();
    Object* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (current == nullptr || !current->IsDerivedFrom(&NativeType::Camera))
        return;
    Camera& camera = *static_cast<Camera*>(current);
    // The active target as it is before the first record runs. ResolveRenderTarget does not use
    // this entry for type 1 but asks for the live target.
    buffer.builtinTargets[1] = RenderTexture::GetActive(0);
    buffer.builtinTargets[2] = camera.GetCurrentTargetTexture();
    buffer.builtinTargets[3] = camera.GetDepthTexture();
    buffer.builtinTargets[4] = camera.GetDepthNormalsTexture();
    if (CameraRenderingState* state = GetCurrentCameraRenderingState())
    {
        for (int32_t type = 0; type < kCommandBufferBuiltinTargetCount && type < kBuiltinTempTextureCount; ++type)
        {
            // Types 1 to 4 were filled from the active target and the camera above; the temporary
            // textures must not overwrite them. Type 5, for example, comes from
            // temporaryTextures[5].
            if (type < 1 || type > 4)
                buffer.builtinTargets[type] = state->temporaryTextures[type];
        }
    }
}

// The device state one execution restores.
struct SavedDeviceState
{
    float depthBias = 0.0f;
    float slopeDepthBias = 0.0f;
    Matrix4x4f view;
    Matrix4x4f world;
    Matrix4x4f projection;
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount = 0;
    RenderTexture* texture = nullptr;
    int32_t face = 0;
    bool passesSetStencil = true;

    void Save(GfxDevice& device, const ShaderPassContext& passContext)
    {
        device.GetGlobalDepthBias(depthBias, slopeDepthBias);
        view = device.GetViewMatrix();
        world = device.GetWorldMatrix();
        projection = device.GetProjectionMatrix();
        // Fills the colour array and the depth handle and returns how many colours are in use;
        // Restore passes that same count back.
        colorCount = device.GetActiveRenderSurfaces(colors, &depth);
        texture = RenderTexture::GetActive(0);
        face = device.GetRenderState().activeCubemapFace;
        passesSetStencil = passContext.passesSetStencil;
    }
    void Restore(GfxDevice& device, ShaderPassContext& passContext, bool targetChanged) const
    {
        // Rebinding is skipped when no record changed the target, so a buffer that merely sets
        // properties causes no target switch.
        if (targetChanged)
            RenderTexture::SetActiveSurfaces(colorCount, colors, depth, texture, 0, face, 0, 0);
        passContext.passesSetStencil = passesSetStencil;
        device.SetGlobalDepthBias(depthBias, slopeDepthBias);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        // The combined matrix depends on view and projection, so it is refreshed after both are
        // back.
        device.UpdateViewProjectionMatrix();
    }
};

// One execution of one buffer: the device, the pass context and the node
// slots its draws take.
class CommandInterpreter
{
public:
    CommandInterpreter(RenderingCommandBuffer& buffer, ShaderPassContext& passContext, GfxDevice& device, RenderNodeQueue& queue,
                       int32_t firstNode)
        : m_Buffer(buffer), m_PassContext(passContext), m_Device(device), m_Queue(queue), m_Pages(queue.GetPagePool()), m_NextNode(firstNode)
    {
    }

    // Interprets records until the end; false when a record ended the stream.
    bool Run()
    {
        CommandStreamReader reader(m_Buffer.GetStreamData(), m_Buffer.GetStreamSize());
        uint32_t previous = kNoPreviousCommand;
        // Every record starts on a four-byte boundary. Aligning before the end test keeps padding
        // behind the last record from being taken for another id; a record that ends at byte 30 is
        // followed by one at byte 32.
        while (reader.Align(4) && !reader.AtEnd())
        {
            uint32_t id = 0;
            // When the id itself cannot be read it stays 0, and the message reports 0.
            if (!reader.Read(id) || !RunRecord(reader, id))
            {
                LogOnce(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", static_cast<int32_t>(id),
                               static_cast<int32_t>(previous), m_Buffer.GetName().c_str()),
                        kLogModeError);
                // The stream is abandoned here because without a readable record there is no
                // telling where the next one begins. Records that ran before this one keep their
                // effect.
                return false;
            }
            previous = id;
        }
        return true;
    }
    bool TargetChanged() const { return m_TargetChanged; }
    // The shadow map whose sampling mode changed: mode 0 and its filter again.
    void RestoreShadowMap() const
    {
        if (m_ShadowMap == nullptr)
            return;
        m_ShadowMap->SetShadowSamplingMode(0);
        m_ShadowMap->SetFilterMode(m_ShadowMapFilter);
    }

private:
    // Reads the record and runs it; false for an unknown id, a record that
    // passes the stream's end or one outside the limits.
    bool RunRecord(CommandStreamReader& reader, uint32_t id)
    {
        // The included list expands to one case per command: declare the record, read its fields,
        // call the Run overload for its type. A new command therefore needs an entry in the list
        // and a matching overload, or this switch does not compile. Run returning true means the
        // stream can go on, not that the command had an effect.
        switch (id)
        {
#define CB_COMMAND(id, Name, fields)                \
    case id:                                        \
    {                                               \
        Command##Name record;                       \
        if (!ReadCommand(reader, record))           \
            return false;                           \
        return Run(record);                         \
    }
#include "Runtime/Camera/CommandBuffers/CommandBufferCommands.inc"
#undef CB_COMMAND
        default:
            return false;
        }
    }

    // Draws take their node whether they draw or not.
    int32_t TakeNode() { return m_NextNode++; }
    // A draw that does not happen leaves its node without materials,
    // properties or draw data.
    void EmptyNode(int32_t index)
    {
        RenderNode& node = m_Queue.GetNode(index);
        node.materials = nullptr;
        node.materialCount = 0;
        node.customProperties = nullptr;
        node.drawWithOwnData = nullptr;
        node.singleDraw = nullptr;
    }
    // A negative index means the draw was recorded without properties.
    ShaderPropertySheet* Sheet(int32_t index) const { return index >= 0 ? m_Buffer.GetPropertySheet(index) : nullptr; }

    // Applies the pass of the material's active sub-shader, every pass for
    // -1, with the material's keywords added for the duration; draw gets the
    // channels and the programs of each pass that applied.
    template <typename Draw>
    void DrawPasses(Material& material, int32_t pass, const char* command, Draw&& draw)
    {
        Shader* shader = material.GetShader();
        if (shader == nullptr)
            return;
        SharedMaterialData* data = material.AcquireSharedMaterialData();
        // The buffer is given the acquired data to keep, so none of the exits below releases it.
        m_Buffer.KeepMaterial(data);
        MaterialShaderRuntime& runtime = GetMaterialShaderRuntime();
        const int32_t passCount = runtime.GetPassCount(*shader);
        // Pass -1 is the one negative value allowed. This return comes before the keywords are
        // touched, so there is nothing to put back.
        if (pass != -1 && (pass < 0 || pass >= passCount))
        {
            LogOnce(Format("RenderingCommandBuffer: invalid pass index %i in %s", pass, command), kLogModeError);
            return;
        }
        // The material's keywords are merged into the context so that pass selection sees both
        // sets. The whole set is saved, because clearing the material's bits afterwards would also
        // clear those that were already on.
        const ShaderKeywordSet saved = m_PassContext.keywords;
        for (int32_t w = 0; w < ShaderKeywordSet::kWordCount; ++w)
            m_PassContext.keywords.words[w] |= data->keywords.words[w];
        const int32_t subShader = shader->GetActiveSubShaderIndex();
        // With three passes, -1 gives 0 to 2 and pass 2 gives 2 to 2.
        const int32_t first = pass == -1 ? 0 : pass;
        const int32_t last = pass == -1 ? passCount - 1 : pass;
        for (int32_t i = first; i <= last; ++i)
        {
            Plexform::Pass* applied = runtime.GetPass(*shader, subShader, i);
            if (applied == nullptr)
                continue;
            SelectedPrograms selected;
            const uint32_t channels = ApplySharedMaterialPass(*data, m_PassContext, *shader, *applied, i, nullptr, &selected);
            // A pass that did not apply has no valid channels, so its draw is left out and the
            // next pass is tried.
            if (channels != kPassNotApplied)
                draw(channels, selected);
        }
        m_PassContext.keywords = saved;
    }
    Material* MaterialFromID(int32_t instanceID) const { return static_cast<Material*>(ObjectFromID(instanceID, &NativeType::Material)); }

    bool Run(const CommandDrawRenderer& record)
    {
        // Taken before anything can fail, so the draws that follow get the same slots whether or
        // not this one draws.
        const int32_t index = TakeNode();
        Renderer* renderer = static_cast<Renderer*>(ObjectFromID(record.renderer, &NativeType::Renderer));
        Material* material = MaterialFromID(record.material);
        if (renderer == nullptr || material == nullptr)
        {
            EmptyNode(index);
            return true;
        }
        // Brought up to date first, because the node below is filled from this renderer's state.
        renderer->UpdateTransformInfo();
        renderer->InvokeVisibilityCallbacks();
        // Writing is open for this one slot while the renderer fills it and closed again straight
        // after.
        m_Queue.SetWriteWindow(index, index + 1);
        const int32_t filled = renderer->FillRenderNode(m_Queue, RenderNodeFillRequest{renderer, 0.0f, index, &m_Pages});
        m_Queue.SetWriteWindow(0, 0);
        // The renderer had nothing to put into the node, so the slot is emptied and the command
        // counts as done.
        if (filled == -1)
        {
            EmptyNode(index);
            return true;
        }
        const RenderNode& node = m_Queue.GetNode(index);
        SetObjectMatrixOnDevice(node.worldMatrix, node.transformType);
        // Two signed 16-bit values share one word: the sub-mesh in the low half, the pass in the
        // high half. 0xFFFF0002 is sub-mesh 2 with pass -1, that is all passes.
        const int16_t subMeshWord = static_cast<int16_t>(record.packed & 0xFFFFu);
        const int16_t passWord = static_cast<int16_t>(record.packed >> 16);
        // Below 0 there is no sub-mesh to draw; past a batch's range its last.
        if (subMeshWord < 0)
            return true;
        int32_t subMesh = subMeshWord;
        const StaticBatchInfo& batch = node.staticBatchInfo;
        // In a static batch the renderer owns a run of sub-meshes of the shared mesh. With a count
        // of 3 and a first sub-mesh of 10, a request for 5 is limited to 2 and becomes 12. A count
        // of 0 skips the limit.
        if (batch.subMeshCount != 0 && subMesh >= batch.subMeshCount)
            subMesh = batch.subMeshCount - 1;
        subMesh += batch.firstSubMesh;
        DrawPasses(*material, passWord, "DrawRenderer", [&](uint32_t channels, const SelectedPrograms&) {
            const RenderNode& drawn = m_Queue.GetNode(index);
            // Without a single-draw callback the passes are still applied but nothing is drawn.
            if (drawn.singleDraw != nullptr)
                drawn.singleDraw(m_Queue, index, channels, subMesh);
        });
        return true;
    }
    // The node of a mesh drawn under the matrix, its rendering data in the
    // queue's pages; false without a mesh.
    bool FillMeshNode(int32_t index, Mesh* mesh, const Matrix4x4f& matrix)
    {
        if (mesh == nullptr)
            return false;
        // Changed vertex or index data has to reach the buffers before the rendering data that
        // refers to them is taken.
        if (mesh->HasDirtyBuffers())
            mesh->UpdateMeshBuffers();
        RenderNode& node = m_Queue.GetNode(index);
        node.worldMatrix = matrix;
        node.transformType = ClassifyScale(matrix, kTransformTypeTolerance);
        node.meshKey = static_cast<int32_t>(mesh->GetMeshID());
        // Built in page memory, so it is never deleted on its own. The release callback is set
        // together with customData, so that cleaning up the node can give back what the mesh
        // handed out.
        MeshRenderingData* data = new (m_Pages.Allocate(sizeof(MeshRenderingData))) MeshRenderingData();
        mesh->AcquireMeshRenderingData(*data);
        node.customData = data;
        node.release = &ReleaseRenderNodeMesh;
        return true;
    }
    bool Run(const CommandDrawMesh& record)
    {
        const int32_t index = TakeNode();
        Mesh* mesh = static_cast<Mesh*>(ObjectFromID(record.mesh, &NativeType::Mesh));
        Material* material = MaterialFromID(record.material);
        // The material is tested first: without one, no mesh data is acquired for a node that will
        // not draw.
        if (material == nullptr || !FillMeshNode(index, mesh, record.matrix))
        {
            EmptyNode(index);
            return true;
        }
        const RenderNode& node = m_Queue.GetNode(index);
        SetObjectMatrixOnDevice(node.worldMatrix, node.transformType);
        ShaderPropertySheet* sheet = Sheet(record.sheet);
        DrawPasses(*material, record.pass, "DrawMesh", [&](uint32_t channels, const SelectedPrograms&) {
            // Set inside the pass loop, after each pass has been applied, so that every pass draws
            // with the recorded properties.
            if (sheet != nullptr)
                m_Device.SetShaderPropertiesShared(*sheet);
            DrawRenderNodeMesh(m_Queue, index, channels, record.subMesh);
        });
        return true;
    }
    // Shared by both procedural draws. They have no mesh and no renderer, so they take no node
    // slot, and the channels and programs of the pass are ignored.
    template <typename Record, typename Draw>
    void DrawProceduralPasses(const Record& record, const char* command, Draw&& draw)
    {
        Material* material = MaterialFromID(record.material);
        if (material == nullptr)
            return;
        SetObjectMatrixOnDevice(record.matrix, 1);
        ShaderPropertySheet* sheet = Sheet(record.sheet);
        DrawPasses(*material, record.pass, command, [&](uint32_t, const SelectedPrograms&) {
            if (sheet != nullptr)
                m_Device.SetShaderPropertiesShared(*sheet);
            draw();
        });
    }
    bool Run(const CommandDrawProcedural& record)
    {
        DrawProceduralPasses(record, "DrawProcedural", [&] {
            DrawProcedural(static_cast<GfxPrimitiveType>(record.topology), record.vertexCount, record.instanceCount);
        });
        return true;
    }
    bool Run(const CommandDrawProceduralIndirect& record)
    {
        DrawProceduralPasses(record, "DrawProceduralIndirect", [&] {
            DrawProceduralIndirect(static_cast<GfxPrimitiveType>(record.topology), static_cast<ComputeBufferID>(record.argsBuffer),
                                   static_cast<uint32_t>(record.argsOffset));
        });
        return true;
    }
    // The instanced mesh draws: the keyword bit on for the duration, the
    // sub-mesh prepared per pass with the pass's channels.
    template <typename Record, typename Draw>
    void DrawInstancedPasses(const Record& record, int32_t keyword, const char* command, Draw&& draw)
    {
        const int32_t index = TakeNode();
        Mesh* mesh = static_cast<Mesh*>(ObjectFromID(record.mesh, &NativeType::Mesh));
        Material* material = MaterialFromID(record.material);
        if (material == nullptr || mesh == nullptr)
        {
            EmptyNode(index);
            return;
        }
        // The material's instancing switch matters for the ordinary instancing keyword alone; the
        // procedural variant goes through without it. The material's ID is part of the message
        // filter, so each such material is reported separately.
        if (keyword == kKeywordInstancingOn && !material->GetEnableInstancingVariants())
        {
            LogOnce(Format("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it doesn't enable instancing.",
                           material->GetName()),
                    kLogModeError, material->GetInstanceID());
            EmptyNode(index);
            return;
        }
        // The node's matrix is the identity because one matrix cannot place many instances. The
        // result needs no test, since a null mesh was turned away above.
        FillMeshNode(index, mesh, Matrix4x4f::identity);
        // The keyword goes on before DrawPasses, which selects programs by the context's keywords
        // and restores them with this bit still set. The earlier value is therefore put back here,
        // which keeps the keyword on if it was on before.
        const bool wasOn = m_PassContext.keywords.IsEnabled(keyword);
        m_PassContext.keywords.Enable(keyword);
        DrawPasses(*material, record.pass, command, [&](uint32_t channels, const SelectedPrograms& selected) {
            const MeshRenderingData* data = static_cast<const MeshRenderingData*>(m_Queue.GetNode(index).customData);
            MeshDrawStreams streams;
            DrawBuffersRange range;
            // A pass whose sub-mesh cannot be prepared with its channels is applied but not drawn.
            if (Mesh::PrepareSubMeshDrawParams(*data, channels, record.subMesh, streams, range, 0))
                draw(selected, streams, range);
        });
        m_PassContext.keywords.Set(keyword, wasOn);
    }
    bool Run(const CommandDrawMeshInstanced& record)
    {
        ShaderPropertySheet* sheet = Sheet(record.sheet);
        DrawInstancedPasses(record, kKeywordInstancingOn, "DrawMeshInstanced",
                            [&](const SelectedPrograms& selected, const MeshDrawStreams& streams, const DrawBuffersRange& range) {
                                // The per-instance values come from the sheet, so without one
                                // there is nothing to draw.
                                if (sheet == nullptr)
                                    return;
                                // Built anew for each pass, since every pass may select other
                                // programs. Stages without a program stay null in the table, and
                                // the loop stays within the size of both arrays.
                                InstancingProps layout;
                                const GpuProgramParameters* stages[kShaderTypeCount] = {};
                                for (int i = 0; i < kShaderTypeCount && i < SelectedPrograms::kKindCount; ++i)
                                    stages[i] = selected.programs[i] != nullptr ? &selected.programs[i]->GetParameters() : nullptr;
                                layout.Build(stages);
                                layout.DrawMeshInstanced(*sheet, streams, range);
                            });
        return true;
    }
    bool Run(const CommandDrawMeshInstancedIndirect& record)
    {
        ShaderPropertySheet* sheet = Sheet(record.sheet);
        DrawInstancedPasses(record, kKeywordProceduralInstancingOn, "DrawMeshInstancedIndirect",
                            [&](const SelectedPrograms&, const MeshDrawStreams& streams, const DrawBuffersRange& range) {
                                // The sheet is optional here, unlike in DrawMeshInstanced, because
                                // the instance count is read from the argument buffer.
                                if (sheet != nullptr)
                                    m_Device.SetShaderPropertiesShared(*sheet);
                                m_Device.DrawBuffersIndirect(streams.streams.indexBuffer, streams.streams.streams, streams.streams.streamCount,
                                                             streams.declaration, static_cast<GfxPrimitiveType>(range.topology),
                                                             static_cast<ComputeBufferID>(record.argsBuffer),
                                                             static_cast<uint32_t>(record.argsOffset), streams.availableChannels);
                            });
        return true;
    }
    bool Run(const CommandSetComputeParam& record)
    {
        // A compute shader that no longer exists makes the command a no-op. The record has already
        // been read in full, so the stream continues at the right place.
        if (ComputeShader* shader = FindComputeShader(record.shader))
            shader->SetValueParam(record.name, record.byteCount, record.data);
        return true;
    }
    bool Run(const CommandSetComputeTextureParam& record)
    {
        ComputeShader* shader = FindComputeShader(record.shader);
        Texture* texture = nullptr;
        // The shader is tested first, so a missing shader causes no warning about the texture. The
        // last test is needed because resolving can succeed with null, as for a camera target that
        // is the back buffer.
        if (shader != nullptr && ResolveTexture(record.texture, "SetComputeTextureParam", texture) && texture != nullptr)
            shader->SetKernelTexture(record.kernel, record.name, texture->GetTextureID(), texture->GetDimension());
        return true;
    }
    bool Run(const CommandSetComputeBufferParam& record)
    {
        if (ComputeShader* shader = FindComputeShader(record.shader))
            shader->SetKernelBuffer(record.kernel, record.name, static_cast<ComputeBufferID>(record.buffer));
        return true;
    }
    bool Run(const CommandDispatchCompute& record)
    {
        ComputeShader* shader = FindComputeShader(record.shader);
        if (shader == nullptr)
            return true;
        // Buffer 0 means the group counts stand in the record itself; otherwise the counts are
        // read from the buffer at the offset.
        if (record.argsBuffer == 0)
            shader->Dispatch(record.kernel, static_cast<uint32_t>(record.groupsX), static_cast<uint32_t>(record.groupsY),
                             static_cast<uint32_t>(record.groupsZ));
        else
            shader->DispatchIndirect(record.kernel, static_cast<ComputeBufferID>(record.argsBuffer), static_cast<uint32_t>(record.argsOffset));
        return true;
    }
    // The two buffers travel as the native records' addresses.
    bool Run(const CommandCopyCounterValue& record)
    {
        CopyComputeBufferCounter(reinterpret_cast<const ComputeBufferRecord*>(static_cast<uintptr_t>(record.source)),
                                 reinterpret_cast<const ComputeBufferRecord*>(static_cast<uintptr_t>(record.destination)), record.offset);
        return true;
    }
    // Markers are accepted so that the stream moves past them; playback does nothing for them.
    bool Run(const CommandBeginMarker&) { return true; }
    bool Run(const CommandEndMarker&) { return true; }

    bool Run(const CommandSetRenderTarget& record)
    {
        // The instance ID gives the starting value, which ResolveRenderTarget keeps when the
        // record has neither a built-in type nor a name. A null that resolves successfully is
        // passed on as it is.
        RenderTexture* texture = RenderTextureFromID(record.target.instanceID);
        if (ResolveRenderTarget(m_Buffer, record.target.type, record.target.nameID, "SetRenderTarget", texture))
        {
            RenderTexture::SetActive(texture, record.mip, record.face, record.slice, 0);
            // Set only after a real switch; SavedDeviceState::Restore depends on it to know that
            // the old target must be bound again.
            m_TargetChanged = true;
        }
        return true;
    }
    bool Run(const CommandSetRenderTargetMulti& record)
    {
        // The count indexes fixed-size arrays, so a value outside them ends the stream instead of
        // being cut down.
        if (record.colorCount < 0 || record.colorCount > kMaxSupportedRenderTargets)
            return false;
        RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
        RenderTexture* first = nullptr;
        bool found = true;
        for (int32_t i = 0; i < record.colorCount; ++i)
        {
            RenderTexture* texture = RenderTextureFromID(record.colorIDs[i]);
            // The call stands before "&& found" on purpose: every missing colour buffer is looked
            // up and reported, even after an earlier one has failed.
            found = ResolveRenderTarget(m_Buffer, record.colorTypes[i], record.colorNames[i], "SetRenderTarget color buffer", texture) && found;
            // The texture must be created before its surface handle is taken. No texture means the
            // back buffer's surface.
            texture = RenderTexture::EnsureCreated(texture);
            colors[i] = texture != nullptr ? texture->GetColorSurfaceHandle() : m_Device.GetBackBufferColorSurface();
            if (i == 0)
                first = texture;
        }
        RenderTexture* depthTexture = RenderTextureFromID(record.depth.instanceID);
        found = ResolveRenderTarget(m_Buffer, record.depth.type, record.depth.nameID, "SetRenderTarget depth buffer", depthTexture) && found;
        depthTexture = RenderTexture::EnsureCreated(depthTexture);
        RenderSurfaceHandle depth = depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : m_Device.GetBackBufferDepthSurface();
        // One missing attachment leaves the whole previous target bound; a partial set is never
        // used.
        if (found)
        {
            // The texture that goes with the surfaces is the first colour target's, or the depth
            // texture when there is no first colour texture.
            RenderTexture::SetActiveSurfaces(record.colorCount, colors, depth, first != nullptr ? first : depthTexture, record.mip, record.face,
                                             record.slice, 0);
            m_TargetChanged = true;
        }
        return true;
    }
    // The texture of the instance ID, else the one its type and name resolve to.
    bool ResolveTexture(const CommandTargetRef& ref, const char* context, Texture*& texture)
    {
        // True with a null texture is possible, for instance for a camera that renders to the back
        // buffer, so callers that need a texture test it themselves.
        texture = TextureFromID(ref.instanceID);
        if (texture != nullptr)
            return true;
        RenderTexture* target = nullptr;
        const bool found = ResolveRenderTarget(m_Buffer, ref.type, ref.nameID, context, target);
        texture = target;
        return found;
    }
    bool Run(const CommandCopy& record)
    {
        Texture* source = nullptr;
        Texture* destination = nullptr;
        if (!ResolveTexture(record.source, "Copy source", source) || !ResolveTexture(record.destination, "Copy destination", destination))
            return true;
        // The modes narrow the copy step by step: the whole texture, one element, one mip of an
        // element, then a rectangle of that mip. An unknown mode copies nothing and the stream
        // goes on.
        switch (record.mode)
        {
            case 1:
                CopyTexture(source, destination);
                break;
            case 2:
                CopyTexture(source, record.sourceElement, destination, record.destinationElement);
                break;
            case 3:
                CopyTexture(source, record.sourceElement, record.sourceMip, destination, record.destinationElement, record.destinationMip);
                break;
            case 4:
                CopyTexture(source, record.sourceElement, record.sourceMip, record.sourceX, record.sourceY, record.width, record.height, destination,
                            record.destinationElement, record.destinationMip, record.destinationX, record.destinationY);
                break;
            default:
                break;
        }
        return true;
    }
    bool Run(const CommandBlit& record)
    {
        // Only a source named by its instance ID or resolved by type and name
        // is bound to the material's _MainTex, never the active target.
        Texture* source = TextureFromID(record.source.instanceID);
        bool sourceNamed = source != nullptr;
        // Type 1 is the active target. It is passed on as the source, but sourceNamed stays false
        // so that it is not bound to _MainTex.
        if (source == nullptr && record.source.type == 1)
            source = RenderTexture::GetActive(0);
        else if (source == nullptr)
            sourceNamed = ResolveTexture(record.source, "Blit source", source) && source != nullptr;
        RenderTexture* destination = RenderTextureFromID(record.destination.instanceID);
        if (destination == nullptr && !ResolveRenderTarget(m_Buffer, record.destination.type, record.destination.nameID, "Blit destination", destination))
            return true;
        // Drawing into the active target has to stay on the slice that is bound now; any other
        // destination starts at slice 0. With slice 3 active, a type 1 destination keeps 3.
        const int32_t slice = record.destination.type == 1 ? m_Device.GetRenderState().activeDepthSlice : 0;
        Material* material = static_cast<Material*>(ObjectFromID(record.material, &NativeType::Material));
        if (material == nullptr)
        {
            // The recorded scale and offset are used on this path alone; with a material they are
            // fixed at 1 and 0.
            Blit(m_PassContext, source, destination, slice, Vector2f(record.scaleX, record.scaleY), Vector2f(record.offsetX, record.offsetY));
        }
        else
        {
            // The flags are settled here and DoBlit is called directly, because BlitWithMaterial
            // would add the _MainTex flag by itself and bind the active target as well.
            const int32_t flags = sourceNamed && material->HasProperty(FastPropertyName::FromName("_MainTex")) ? kBlitSetRenderTarget | kBlitSetMainTexture
                                                                                                              : kBlitSetRenderTarget;
            DoBlit(m_PassContext, source, destination, slice, *material, record.pass, flags, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        }
        m_TargetChanged = true;
        return true;
    }
    // Only a shadow-map texture takes the mode; it is put back (mode 0 and
    // its filter) when the execution restores the state.
    bool Run(const CommandSetShadowSamplingMode& record)
    {
        RenderTexture* texture = RenderTextureFromID(record.shadowMap.instanceID);
        // Resolving can succeed with null, so the texture is tested before its format is read.
        if (!ResolveRenderTarget(m_Buffer, record.shadowMap.type, record.shadowMap.nameID, "Shadowmap", texture) || texture == nullptr ||
            texture->GetColorFormat() != kShadowMapColorFormat)
            return true;
        // Saved on the first change only. A later record for the same map would otherwise store
        // the point filter set below as the one to go back to.
        if (m_ShadowMap == nullptr)
        {
            m_ShadowMap = texture;
            m_ShadowMapFilter = texture->GetSettings().m_FilterMode;
        }
        texture->SetShadowSamplingMode(record.mode);
        // Mode 1 reads the stored depth values as they are, and point filtering keeps neighbouring
        // depths from being blended.
        if (record.mode == 1)
            texture->SetFilterMode(kTexFilterPoint);
        return true;
    }

    bool Run(const CommandSetViewport& record)
    {
        m_Device.SetViewport(RectInt{record.x, record.y, record.width, record.height});
        return true;
    }
    bool Run(const CommandClearRenderTarget& record)
    {
        ColorRGBAf color(record.color.x, record.color.y, record.color.z, record.color.w);
        GraphicsHelper::Clear(static_cast<uint32_t>(record.flags), color, record.depth, record.stencil, m_PassContext);
        return true;
    }
    bool Run(const CommandGetTemporaryRT& record)
    {
        RenderTexturePool* pool = GetRenderTexturePool();
        // Without a pool or a list to remember the texture in, the request is dropped; later uses
        // of the name then give the "not found" warning.
        if (pool == nullptr || m_Buffer.activeTempTargets == nullptr)
            return true;
        RenderTextureDescriptor desc;
        // The record carries the descriptor as plain bytes, so it is copied out rather than read
        // through a cast pointer.
        std::memcpy(&desc, record.desc, sizeof(desc));
        // 0 is the camera's own size, the pool's -1.
        if (desc.width == 0)
            desc.width = -1;
        if (desc.height == 0)
            desc.height = -1;
        // The recorded stereo usage is replaced by what the device does now: 2 in any single-pass
        // stereo mode, else 0.
        if (record.stereoFromDevice != 0)
            desc.vrUsage = m_Device.GetRenderState().singlePassStereo != 0 ? 2 : 0;
        RenderTexture* texture = pool->GetTempBufferWithDesc(desc);
        if (texture == nullptr)
            return true;
        texture->SetFilterMode(record.filterMode);
        // The list entry lets later records find the texture by name as a target or source; the
        // property below lets shaders sample it under the same name.
        m_Buffer.activeTempTargets->push_back({record.name, texture});
        m_PassContext.properties->SetTexture(TexturePropertyKey(FastPropertyName(record.name)), texture);
        return true;
    }
    bool Run(const CommandReleaseTemporaryRT& record)
    {
        CommandBufferTempTarget* pair = FindTempRTPair(m_Buffer, record.name);
        if (pair == nullptr)
            return true;
        // The texture goes back to the pool while the entry is still in place, because erasing
        // invalidates the pointer.
        if (RenderTexturePool* pool = GetRenderTexturePool(); pool != nullptr && pair->texture != nullptr)
            pool->ReleaseTempBuffer(pair->texture);
        // The last entry moves into the gap, so the order of the list is not kept and pointers
        // into it must not be held across this call.
        m_Buffer.activeTempTargets->erase_swap_back(pair);
        return true;
    }
    bool Run(const CommandSetGlobalFloat& record)
    {
        m_PassContext.properties->SetFloat(FastPropertyName(record.name), 0, record.value);
        return true;
    }
    bool Run(const CommandSetGlobalVector& record)
    {
        FastPropertyName name(record.name);
        // Built-in names are read from the device's own block, so a value written to the property
        // sheet would not reach it; all other names go to the pass context.
        if (!name.IsBuiltinVector())
            m_PassContext.properties->SetVector(name, record.value, 0);
        else
            SetBuiltin(m_Device.GetBuiltinParamValues().vectors, kBuiltinVectorParamCount, name, record.value);
        return true;
    }
    bool Run(const CommandSetGlobalMatrix& record)
    {
        FastPropertyName name(record.name);
        if (!name.IsBuiltinMatrix())
            m_PassContext.properties->SetMatrix(name, record.value);
        else
            SetBuiltin(m_Device.GetBuiltinParamValues().matrices, kBuiltinMatrixParamCount, name, record.value);
        return true;
    }
    // Built-in ids go straight into the device's block, which is marked changed.
    template <typename T>
    void SetBuiltin(T* block, int32_t count, FastPropertyName name, const T& value)
    {
        // An index past the block is ignored, which keeps a bad id from writing outside the array.
        if (name.BuiltinIndex() >= count)
            return;
        block[name.BuiltinIndex()] = value;
        m_Device.GetBuiltinParamValues().dirty = true;
    }
    bool Run(const CommandSetGlobalTexture& record)
    {
        Texture* texture = TextureFromID(record.texture.instanceID);
        // Type -1 means the record names a texture by ID alone. Otherwise the reference is
        // resolved; if that yields no render texture, the one found by ID is kept, so an ordinary
        // texture is not lost in the cast.
        if (record.texture.type != -1)
        {
            RenderTexture* target = CheckedObjectCast<RenderTexture>(texture);
            if (!ResolveRenderTarget(m_Buffer, record.texture.type, record.texture.nameID, "SetGlobalTexture", target))
                return true;
            texture = target != nullptr ? static_cast<Texture*>(target) : texture;
        }
        m_PassContext.properties->SetTexture(TexturePropertyKey(FastPropertyName(record.name)), texture);
        return true;
    }
    bool Run(const CommandSetGlobalBuffer& record)
    {
        // The buffer travels as its integer ID in an integer property.
        m_PassContext.properties->SetInt(FastPropertyName(record.name), record.buffer);
        return true;
    }
    bool Run(const CommandSetGlobalFloatArray& record) { return SetArray(record.name, PropertyKind::Float, record.values, record.count); }
    bool Run(const CommandSetGlobalVectorArray& record) { return SetArray(record.name, PropertyKind::Vector, record.values, record.count); }
    bool Run(const CommandSetGlobalMatrixArray& record) { return SetArray(record.name, PropertyKind::Matrix, record.values, record.count); }
    bool SetArray(int32_t name, PropertyKind kind, const float* values, int32_t count)
    {
        m_PassContext.properties->SetArrayValues(FastPropertyName(name), kind, values, count);
        return true;
    }
    bool Run(const CommandSetShaderKeyword& record)
    {
        // Checked before the keyword set is indexed. The change outlasts this execution, since
        // SavedDeviceState holds no keywords.
        if (record.keyword < 0 || record.keyword >= kKeywordLimit)
            return false;
        m_PassContext.keywords.Set(record.keyword, record.enable != 0);
        return true;
    }
    bool Run(const CommandSetViewProjectionMatrices& record)
    {
        // Either matrix may be absent, and the device then keeps its present one. The update at
        // the end covers every combination.
        if (record.hasProjection != 0)
        {
            m_Device.SetProjectionMatrix(record.projection);
            if (record.hasView != 0)
                m_Device.SetViewMatrix(record.view);
            else
                m_Device.UpdateViewProjectionMatrix();
        }
        else if (record.hasView != 0)
        {
            m_Device.SetViewMatrix(record.view);
        }
        m_Device.UpdateViewProjectionMatrix();
        return true;
    }
    bool Run(const CommandSetGlobalDepthBias& record)
    {
        m_Device.SetGlobalDepthBias(record.bias, record.slopeBias);
        return true;
    }
    bool Run(const CommandIssuePluginEvent& record)
    {
        // The callback is recorded as an integer address, so the plug-in's function has to be
        // still loaded when the buffer is played back.
        m_Device.IssuePluginEvent(reinterpret_cast<GfxPluginRenderEventFunc>(static_cast<uintptr_t>(record.callback)), record.eventID);
        return true;
    }
    bool Run(const CommandIssuePluginEventAndData& record)
    {
        // Just the address of the data is recorded, not its contents, so the memory has to stay
        // valid until playback.
        m_Device.IssuePluginEventAndData(reinterpret_cast<GfxPluginRenderEventAndDataFunc>(static_cast<uintptr_t>(record.callback)),
                                         record.eventID, reinterpret_cast<void*>(static_cast<uintptr_t>(record.data)));
        return true;
    }

    // The source's texture ID and the destination's colour surface go to the
    // plug-in; an end that does not resolve skips the call after its warning.
    bool Run(const CommandIssuePluginCustomBlit& record)
    {
        Texture* source = nullptr;
        if (!ResolveTexture(record.source, "Plugin Custom Blit Source", source))
            return true;
        RenderTexture* destination = RenderTextureFromID(record.destination.instanceID);
        if (destination == nullptr &&
            !ResolveRenderTarget(m_Buffer, record.destination.type, record.destination.nameID, "Plugin Custom Blit Destination", destination))
            return true;
        destination = RenderTexture::EnsureCreated(destination);
        GfxPluginCustomBlitParams params;
        // A missing source is passed as texture 0 and the back buffer as a null destination. The
        // parameter block is a local, so it ends with this method.
        params.sourceTexture = source != nullptr ? source->GetTextureID() : 0;
        params.destination = destination != nullptr ? destination->GetColorSurfaceHandle().object : nullptr;
        params.command = record.command;
        params.parameter = record.parameter;
        params.flags = record.flags;
        m_Device.IssuePluginCustomBlit(reinterpret_cast<GfxPluginRenderEventAndDataFunc>(static_cast<uintptr_t>(record.callback)), &params);
        return true;
    }

    RenderingCommandBuffer& m_Buffer;
    ShaderPassContext& m_PassContext;
    GfxDevice& m_Device;
    RenderNodeQueue& m_Queue;
    // Takes its pages from the queue's pool and holds the mesh data that nodes point to.
    PageAllocator m_Pages;
    // Starts at the first slot reserved for this buffer and moves on by one for each draw that
    // uses a node.
    int32_t m_NextNode;
    bool m_TargetChanged = false;
    // Null until a record changes a shadow map; RestoreShadowMap then knows there is something to
    // undo.
    RenderTexture* m_ShadowMap = nullptr;
    int32_t m_ShadowMapFilter = 0;
};

void RunCameraCommandBuffers(Camera& camera, int32_t event, ShaderPassContext& passContext, RenderNodeQueue& queue)
{
    // Mask -1 has every bit set, so each entry with a non-zero mask runs.
    ExecuteCommandBufferEvent(camera.GetCommandBuffers(), event, -1, passContext, queue);
}
} // namespace

void ExecuteCommandBuffer(RenderingCommandBuffer& buffer, ShaderPassContext& passContext, RenderNodeQueue& queue, uint32_t keepStateFlag,
                          dynamic_array<CommandBufferTempTarget>* activeTempTargets)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Leaves before anything is saved or changed, so an empty buffer costs nothing.
    if (buffer.GetStreamSize() == 0 || device == nullptr)
        return;
    // Must be set before the first record, as FindTempRTPair reports an error without it. A list
    // passed in lets temporary targets be shared between buffers; otherwise the buffer uses its
    // own.
    buffer.activeTempTargets = activeTempTargets != nullptr ? activeTempTargets : &buffer.ownTempTargets;
    FillBuiltinTargets(buffer);
    SavedDeviceState saved;
    saved.Save(*device, passContext);
    // Holds for the duration of the buffer. Restore brings the earlier value back, and with
    // kCommandBufferKeepState it stays true.
    passContext.passesSetStencil = true;
    int32_t firstNode = queue.GetNodeCount();
    // All slots are appended at once, before any draw. If the first is 40 and the buffer needs 3,
    // its draws use 40, 41 and 42 in record order.
    if (buffer.GetRenderNodeCount() > 0)
        firstNode = queue.AppendNodes(static_cast<int32_t>(buffer.GetRenderNodeCount()));
    CommandInterpreter interpreter(buffer, passContext, *device, queue, firstNode);
    // The result is not needed: a stream that stopped early has still changed state, so the
    // restore below runs either way.
    interpreter.Run();
    if ((keepStateFlag & kCommandBufferKeepState) == 0)
    {
        interpreter.RestoreShadowMap();
        saved.Restore(*device, passContext, interpreter.TargetChanged());
    }
}

void ExecuteCommandBufferEvent(CommandBufferEventLists& lists, int32_t event, int32_t mask, ShaderPassContext& passContext,
                               RenderNodeQueue& queue)
{
    if (event < 0 || event >= lists.GetEventCount())
        return;
    for (const CommandBufferEventLists::Entry& entry : lists.GetEvent(event))
    {
        // One common bit is enough. Entry mask 5 runs for mask 4 (5 & 4 = 4) but not for mask 2 (5
        // & 2 = 0).
        if ((entry.mask & mask) != 0)
            ExecuteCommandBuffer(*entry.buffer, passContext, queue, 0, nullptr);
    }
}

void ExecuteLightCommandBuffers(CommandBufferEventLists& lists, int32_t event, uint32_t mask, ShaderPassContext& passContext)
{
    if (!lists.HasAny())
        return;
    // Draw records need node slots, and this caller passes no queue, so a temporary one serves all
    // buffers of the event and is cleaned up after the last.
    RenderNodeQueue scratch(kMemTempAlloc);
    ExecuteCommandBufferEvent(lists, event, static_cast<int32_t>(mask), passContext, scratch);
    scratch.Cleanup();
}

// The texture goes in as the caller's lookup by ID and comes out as the one to use. True with null
// is a valid answer; false means a name or built-in type was not found, a message was logged and
// the caller should skip its command.
bool ResolveRenderTarget(RenderingCommandBuffer& buffer, int32_t type, int32_t nameID, const char* context, RenderTexture*& texture)
{
    if (type == 1)
    {
        // Asked for anew on each call, because an earlier record of the same buffer may have
        // switched the target.
        texture = RenderTexture::GetActive(0);
        return true;
    }
    if (type >= 2 && type <= 19)
    {
        texture = buffer.builtinTargets[type];
        // Type 2 is the camera's own target, where null is normal: the camera draws to the back
        // buffer. For the other types null means the texture does not exist at this point.
        if (texture != nullptr || type == 2)
            return true;
        LogOnce(Format("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", type, buffer.GetName().c_str(), context),
                kLogModeWarning);
        return false;
    }
    // With no built-in type and no name, the texture found by instance ID stands, null included.
    if (nameID == -1)
        return true;
    CommandBufferTempTarget* pair = FindTempRTPair(buffer, nameID);
    if (pair == nullptr || pair->texture == nullptr)
    {
        LogOnce(Format("CommandBuffer: temporary render texture %s not found while executing %s (%s)", FastPropertyName(nameID).GetName(),
                       buffer.GetName().c_str(), context),
                kLogModeWarning);
        return false;
    }
    texture = pair->texture;
    return true;
}

// The pointer refers into the active list and is valid until an entry is added or removed. If a
// name occurs twice, the first entry is returned.
CommandBufferTempTarget* FindTempRTPair(RenderingCommandBuffer& buffer, int32_t nameID)
{
    if (buffer.activeTempTargets == nullptr)
    {
        ErrorString(Format("CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for execution (m_ActiveTempRTs is NULL)",
                           buffer.GetName().c_str(), FastPropertyName(nameID).GetName()));
        return nullptr;
    }
    for (CommandBufferTempTarget& pair : *buffer.activeTempTargets)
    {
        if (pair.nameID == nameID)
            return &pair;
    }
    return nullptr;
}

void InstallCommandBufferExecution()
{
    // Until this has run, the hook is null and RunCameraEvent skips the command-buffer step.
    GetCameraRenderHooks().runCommandBuffers = &RunCameraCommandBuffers;
}

void UninstallCommandBufferExecution()
{
    GetCameraRenderHooks().runCommandBuffers = nullptr;
}
