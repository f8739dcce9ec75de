// The GI meta pass: each system renderer's albedo or emission drawn with
// its materials' "META" passes into the system's texture space, through a
// render-node queue prepared as the cameras prepare theirs.
#include "Runtime/GI/Enlighten/MetaPassRendering.h"

#include <algorithm>
#include <vector>

#include "Runtime/Camera/RenderLoops/BuiltinPropertyWrites.h"
#include "Runtime/Camera/RenderLoops/KeptMaterials.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GI/Enlighten/MetaPassImage.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace meta_pass_rendering
{
constexpr int32_t kRenderTextureARGB32 = 0;
constexpr int32_t kReadWriteLinear = 1;
constexpr int32_t kReadWriteSRGB = 2;
// Brighter albedo would make the solver's bounces gain energy.
constexpr float kMaxOutputValue = 0.97f;

struct MetaPassProperties
{
    FastPropertyName vertexControl, fragmentControl, oneOverOutputBoost, maxOutputValue, useLinearSpace;
};

const MetaPassProperties& Properties()
{
    // The names are initialised once, on the first call, and every later draw reuses them.
    static const MetaPassProperties s_Properties = [] {
        MetaPassProperties names;
        names.vertexControl.Init(kMetaVertexControlName);
        names.fragmentControl.Init(kMetaFragmentControlName);
        names.oneOverOutputBoost.Init("kestu_OneOverOutputBoost");
        names.maxOutputValue.Init("kestu_MaxOutputValue");
        names.useLinearSpace.Init("kestu_UseLinearSpace");
        return names;
    }();
    return s_Properties;
}

int32_t ActiveSubShader(const Shader& shader)
{
    const Plexform::RuntimeShader* runtime = shader.GetRuntimeShader();
    // A shader without a runtime shader counts as having sub-shader 0 active, so callers get a
    // usable index in either case.
    return runtime != nullptr ? runtime->GetActiveSubShaderIndex() : 0;
}

// The last pass of the active sub-shader whose light mode is "META"; -1 none.
int32_t FindMetaPass(Shader* shader)
{
    if (shader == nullptr)
        return -1;
    MaterialShaderRuntime& runtime = GetMaterialShaderRuntime();
    const int32_t subShader = ActiveSubShader(*shader);
    // Walking down from the highest index makes the last match win: with META passes at 2 and 5
    // the result is 5. The count is asked for without a sub-shader, so an index that yields no
    // pass in the active one is stepped over.
    for (int32_t pass = runtime.GetPassCount(*shader) - 1; pass >= 0; --pass)
    {
        const Plexform::Pass* found = runtime.GetPass(*shader, subShader, pass);
        if (found != nullptr && found->m_LightModeIndex == Plexform::kLightModeMeta)
            return pass;
    }
    return -1;
}

// Held as an instance ID, not a pointer; FallbackMaterial and ReleaseMetaPassMaterials both hand
// it to the kept-material helpers.
InstanceID s_FallbackMaterial = kInstanceIDNone;

// The material drawn for slots whose shader has no meta pass: one on
// "Standard", made once and kept, else the default material.
Material* FallbackMaterial()
{
    Material* standard = KeptHiddenMaterial(s_FallbackMaterial, "Standard");
    return standard != nullptr ? standard : GetDefaultMaterial();
}

void SetGlobalVector(FastPropertyName name, const Vector4f& value)
{
    // Without a global pass context the value is dropped silently; DrawSlot checks for the context
    // again before it applies a pass.
    if (ShaderPassContext* context = GetGlobalPassContextPtr())
        context->properties->SetVector(name, value, 0);
}

void SetGlobalFloat(FastPropertyName name, float value)
{
    if (ShaderPassContext* context = GetGlobalPassContextPtr())
        context->properties->SetFloat(name, 0, value);
}

void SetMetaPassGlobals(uint32_t renderFlags, MetaPassMode mode)
{
    const MetaPassProperties& names = Properties();
    // Exactly one of the first two components is 1: x for static UVs, y otherwise.
    const bool staticUVs = (renderFlags & kMetaRenderStaticUVs) != 0;
    SetGlobalVector(names.vertexControl, staticUVs ? Vector4f(1.0f, 0.0f, 0.0f, 0.0f) : Vector4f(0.0f, 1.0f, 0.0f, 0.0f));
    // Albedo mode switches the albedo output on whatever the flags say, while emission comes from
    // the flags alone. Albedo mode with flags 0 gives (1, 0, 0, 0); emission mode with only the
    // realtime flag gives (0, 1, 0, 0).
    const bool albedo = (renderFlags & kMetaRenderAlbedo) != 0 || mode == kMetaPassModeAlbedo;
    const bool emission = (renderFlags & (kMetaRenderRealtimeEmission | kMetaRenderBakedEmission)) != 0;
    SetGlobalVector(names.fragmentControl, Vector4f(albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0.0f, 0.0f));
    // A boost of 0 or less, which no bake writes, leaves the albedo as drawn.
    const float boost = GetGISettings().m_AlbedoBoost;
    // The shader receives the reciprocal: a boost of 4 is passed as 0.25.
    SetGlobalFloat(names.oneOverOutputBoost, boost > 0.0f ? 1.0f / boost : 1.0f);
    SetGlobalFloat(names.maxOutputValue, kMaxOutputValue);
    SetGlobalFloat(names.useLinearSpace, GetActiveColorSpace() == 1 ? 1.0f : 0.0f);
}

// Emission mode draws only materials emitting in the mode the flags ask for
// (a realtime emissive material whose emission is black draws nothing).
bool DrawsEmission(uint32_t renderFlags, uint32_t giFlags)
{
    // Each mask tests the mode's own bit together with bit 4, which must be clear. Material flags
    // 1 pass for realtime, 5 do not; flags 2 pass for baked, 6 do not. Flags 3 pass for either
    // kind.
    return ((renderFlags & kMetaRenderRealtimeEmission) != 0 && (giFlags & 5u) == 1u) ||
           ((renderFlags & kMetaRenderBakedEmission) != 0 && (giFlags & 6u) == 2u);
}

const char* ObjectName(const MeshRenderer& renderer)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "N/A";
}

// The mesh renderers among the entries, prepared into the queue; entry i's
// node index, -1 for an entry that has none.
std::vector<int32_t> PrepareEntryNodes(const MetaPassEntry* entries, size_t count, RenderNodeQueue& queue)
{
    std::vector<SceneNode> sceneNodes;
    std::vector<int32_t> indices;
    for (size_t i = 0; i < count; ++i)
    {
        // Renderers are looked up by ID for each preparation, so an entry whose object no longer
        // exists is passed over and keeps node index -1. The type must be exactly MeshRenderer; a
        // derived type does not match.
        Object* object = Object::IDToPointer(entries[i].renderer);
        if (object == nullptr || object->GetTypeRecord() != MeshRenderer::GetTypeRecordStatic())
            continue;
        SceneNode node;
        node.renderer = static_cast<MeshRenderer*>(object);
        // These indices count positions in sceneNodes, not entries: if entry 0 is skipped, entry 1
        // gets index 0. The way back to entries is found by instance ID below.
        indices.push_back(static_cast<int32_t>(sceneNodes.size()));
        sceneNodes.push_back(node);
    }
    std::vector<int32_t> entryNodes(count, -1);
    if (sceneNodes.empty())
        return entryNodes;
    // Only the first culling source is filled; the rest stay zeroed and contribute no nodes.
    RenderNodeSourceList lists[kCullingSourceCount] = {};
    const SceneNode* listNodes[kCullingSourceCount] = {};
    lists[0] = RenderNodeSourceList{indices.data(), static_cast<int32_t>(indices.size()), 0};
    listNodes[0] = sceneNodes.data();
    // The job is finished right after it is scheduled, because the lists it is given point into
    // vectors local to this function and the loop below reads the queue's nodes.
    RenderNodePrepareJob::Finish(RenderNodePrepareJob::Schedule(queue, lists, listNodes, nullptr, 0));
    // Nodes are matched to entries by renderer ID, so their order in the queue does not matter.
    // The -1 test keeps the first node found for an entry, and two entries naming the same
    // renderer share one node while keeping their own scale-offsets.
    for (int32_t n = 0; n < queue.GetNodeCount(); ++n)
        for (size_t i = 0; i < count; ++i)
            if (queue.GetNode(n).rendererInstanceID == entries[i].renderer && entryNodes[i] == -1)
                entryNodes[i] = n;
    return entryNodes;
}

// One material slot of a node: its own meta pass, else the fallback's.
void DrawSlot(RenderNodeQueue& queue, int32_t nodeIndex, const MeshRenderer& renderer, Material* material, int32_t subMesh, uint32_t renderFlags,
              MetaPassMode mode, Material* fallback, int32_t fallbackPass)
{
    Material* drawn = material;
    int32_t pass = material != nullptr ? FindMetaPass(material->GetShader()) : -1;
    // A null material and a shader without a meta pass take the same path. The pass index changes
    // together with the material, since an index is only meaningful for the shader it was found
    // in.
    if (pass < 0)
    {
        drawn = fallback;
        pass = fallbackPass;
    }
    // The test uses the slot's own material even when the fallback would be drawn. A null material
    // has flags 0 and so never draws emission. Because this comes before the error messages, slots
    // filtered out here are skipped silently.
    if (mode == kMetaPassModeEmission && !DrawsEmission(renderFlags, material != nullptr ? material->GetLightmapFlags() : 0u))
        return;
    const char* materialName = material != nullptr ? material->GetName() : "N/A";
    // Reached when the slot has no meta pass and the fallback is missing or has none either; only
    // this slot is skipped, and the entry's other slots still draw.
    if (drawn == nullptr || pass < 0)
    {
        PrintConsoleMessage("GI: material '%s' does not have Meta pass, and could not find default material. Object '%s' will not be affecting GI.\n",
                            materialName, ObjectName(renderer));
        return;
    }
    Shader* shader = drawn->GetShader();
    ShaderPassContext* context = GetGlobalPassContextPtr();
    Plexform::Pass* found = shader != nullptr ? GetMaterialShaderRuntime().GetPass(*shader, ActiveSubShader(*shader), pass) : nullptr;
    // No shader, no such pass and no global context all fold into the same result as a failed
    // ApplyPass, so the one check below reports them alike. The pass must be applied before the
    // draw, which needs the returned channels to know what the mesh has to supply.
    const uint32_t channels = found != nullptr && context != nullptr ? drawn->ApplyPass(*found, *context, shader, pass) : kApplyPassNothingToDraw;
    if (channels == kApplyPassNothingToDraw)
    {
        const GameObject* gameObject = renderer.GetGameObjectPtr();
        ErrorStringObject(Format("GI: Setting up material '%s' failed. Does your shader have compilation errors? Object '%s' will not be affecting GI.",
                                 materialName, ObjectName(renderer))
                              .c_str(),
                          gameObject != nullptr ? gameObject->GetInstanceID() : kInstanceIDNone);
        return;
    }
    // The node's draw applies the renderer's property block before drawing.
    const RenderNode& node = queue.GetNode(nodeIndex);
    // In a static batch the renderer's sub-meshes start at firstSubMesh: slot 1 with firstSubMesh
    // 4 draws sub-mesh 5.
    if (node.singleDraw != nullptr)
        node.singleDraw(queue, nodeIndex, channels, subMesh + node.staticBatchInfo.firstSubMesh);
}
} // namespace meta_pass_rendering

namespace mpr = meta_pass_rendering;

void ReleaseMetaPassMaterials() { DestroyKeptMaterial(mpr::s_FallbackMaterial); }

void SetLightmapScaleOffsetBuiltins(GfxDevice& device, const Vector4f& scaleOffset)
{
    // Both built-ins are gathered in one setter and applied together, so a draw sees the same
    // rectangle whichever of the two its shader reads.
    DynamicPropertySetter setter(device);
    WriteBuiltinVector(*setter.builtins, setter.sheet, kShaderVecLightmapST, scaleOffset);
    WriteBuiltinVector(*setter.builtins, setter.sheet, kShaderVecDynamicLightmapST, scaleOffset);
    setter.Apply();
}

namespace meta_pass_rendering
{
// One draw of the prepared entries (the solid and the wireframe draw share
// one preparation).
void DrawPreparedEntries(GfxDevice& device, RenderNodeQueue& queue, const std::vector<int32_t>& nodes, const MetaPassEntry* entries, size_t count,
                         uint32_t renderFlags, MetaPassMode mode)
{
    // The fallback and its pass are looked up once per draw and handed to every slot, instead of
    // being searched for again at each slot that needs them.
    Material* fallback = FallbackMaterial();
    const int32_t fallbackPass = fallback != nullptr ? FindMetaPass(fallback->GetShader()) : -1;
    // The globals must be set before any slot applies its pass, as they select what the meta
    // shaders output.
    SetMetaPassGlobals(renderFlags, mode);
    for (size_t i = 0; i < count; ++i)
    {
        // Entries without a node were not live mesh renderers or got none from the preparation.
        // The cast below relies on this, as PrepareEntryNodes lets only MeshRenderer objects
        // through.
        if (nodes[i] < 0)
            continue;
        const RenderNode& node = queue.GetNode(nodes[i]);
        const MeshRenderer& renderer = *static_cast<const MeshRenderer*>(node.renderer);
        const dynamic_array<PPtr<Material>>& materials = renderer.GetMaterials();
        if (renderer.GetCachedMesh() == nullptr || materials.empty())
            continue;
        // The scale-offset belongs to the entry, so it is set once before its slots and replaced
        // for the next entry; all slots of a renderer land in the same block.
        SetLightmapScaleOffsetBuiltins(device, entries[i].scaleOffset);
        for (size_t slot = 0; slot < materials.size(); ++slot)
            DrawSlot(queue, nodes[i], renderer, materials[slot].Get(), static_cast<int32_t>(slot), renderFlags, mode, fallback, fallbackPass);
    }
    // The control vectors are global and would otherwise keep selecting an output after this draw.
    // RenderMetaPassImage can still draw twice, since each draw sets them anew.
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    SetGlobalVector(Properties().vertexControl, zero);
    SetGlobalVector(Properties().fragmentControl, zero);
}
} // namespace meta_pass_rendering

void DrawMetaPassEntries(const MetaPassEntry* entries, size_t count, uint32_t renderFlags, MetaPassMode mode)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    RenderNodeQueue queue(kMemTempAlloc);
    // PrepareEntryNodes runs while the arguments are evaluated, and the queue is passed by
    // reference, so it is already filled when drawing starts.
    mpr::DrawPreparedEntries(*device, queue, mpr::PrepareEntryNodes(entries, count, queue), entries, count, renderFlags, mode);
    queue.Cleanup();
}

bool RenderMetaPassImage(int32_t width, int32_t height, const MetaPassEntry* entries, size_t count, uint32_t renderFlags, MetaPassMode mode,
                         uint8_t* image)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderTexturePool* pool = GetRenderTexturePool();
    if (device == nullptr || pool == nullptr || image == nullptr || width <= 0 || height <= 0)
        return false;
    const bool albedo = mode == kMetaPassModeAlbedo;
    // Albedo is stored sRGB-encoded and emission linear; the device's sRGB write switch below is
    // set to match. A failed allocation returns before any device state is changed, so nothing has
    // to be undone.
    RenderTexture* target = pool->GetTempBuffer(width, height, 0, mpr::kRenderTextureARGB32, 0, albedo ? mpr::kReadWriteSRGB : mpr::kReadWriteLinear, 1, 0);
    if (target == nullptr)
        return false;
    // A frame is opened only if the caller is not already inside one, and only then closed at the
    // end, so an outer frame is left running.
    const bool opened = !device->IsInsideFrame();
    if (opened)
        device->BeginFrame();
    const bool sRGBWrite = device->GetSRGBWrite();
    device->SetSRGBWrite(albedo);
    // The active target is remembered before the switch so that it can be put back after the
    // read-back.
    RenderTexture* previous = RenderTexture::GetActive(0);
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    // Clearing to alpha 0 marks each texel as empty until a draw covers it; DilateMetaImage later
    // fills exactly the texels that still have alpha 0.
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);

    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedProjection = device->GetProjectionMatrix();
    Matrix4x4f projection;
    // The view spans 0 to 1 on both axes, and view and world are identity, so positions in the
    // system's texture space map straight onto the target: on a 128-texel-wide target, x = 0.25
    // falls at texel 32.
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device->SetInvertProjectionMatrix(false);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);

    // The wireframe draw rasterises the edges of charts too thin for the
    // solid draw to cover any texel centre.
    const bool wireframe = device->GetWireframe();
    // One preparation serves both draws: the queue and the node indices stay valid until Cleanup,
    // which therefore comes after the wireframe draw.
    RenderNodeQueue queue(kMemTempAlloc);
    const std::vector<int32_t> nodes = mpr::PrepareEntryNodes(entries, count, queue);
    mpr::DrawPreparedEntries(*device, queue, nodes, entries, count, renderFlags, mode);
    device->SetWireframe(true);
    mpr::DrawPreparedEntries(*device, queue, nodes, entries, count, renderFlags, mode);
    // The earlier wireframe state is restored, which need not have been off.
    device->SetWireframe(wireframe);
    queue.Cleanup();

    // The read-back writes straight into the caller's image with tightly packed rows, so the image
    // must hold width x height x 4 bytes. Alpha arrives first in each texel, and the rotation
    // below puts it in byte 3, where DilateMetaImage looks for it.
    ImageReference read(width, height, width * 4, kTexFormatARGB32, image);
    const bool ok = device->ReadbackImage(read, 0, 0, width, height, 0, 0);
    // The restoring steps run whether or not the read-back succeeded, and the previous target is
    // made active again before the temporary one goes back to the pool.
    device->SetSRGBWrite(sRGBWrite);
    device->SetProjectionMatrix(savedProjection);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
    RenderTexture::SetActive(previous, 0, -1, 0, 0);
    pool->ReleaseTempBuffer(target);
    if (opened)
        device->EndFrame();
    // ARGB to RGBA: the first byte of each texel moves to the end.
    if (ok)
        for (size_t texel = 0, texels = static_cast<size_t>(width) * height; texel < texels; ++texel)
            std::rotate(image + texel * 4, image + texel * 4 + 1, image + texel * 4 + 4);
    return ok;
}

namespace meta_pass_rendering
{
bool RenderAndPostProcess(int32_t width, int32_t height, const MetaPassEntry* entries, size_t count, uint8_t* output, int32_t downsampleSteps,
                          int32_t dilationPasses, uint32_t renderFlags, bool postProcess, const ChartMap* chartMap, MetaPassMode mode)
{
    if (output == nullptr || width <= 0 || height <= 0)
        return false;
    // Without post-processing the image goes directly into output at full size, and the dilation
    // count, downsample steps and chart map are ignored. Output must then hold width x height
    // texels.
    if (!postProcess)
        return RenderMetaPassImage(width, height, entries, count, renderFlags, mode, output);
    // Rendering goes into a full-size scratch image because output may be smaller: 256 x 256 with
    // 2 downsample steps needs room for only 64 x 64 texels there.
    std::vector<uint8_t> image(static_cast<size_t>(width) * height * 4);
    if (!RenderMetaPassImage(width, height, entries, count, renderFlags, mode, image.data()))
        return false;
    // This is also false when dilation is asked for and the chart map is smaller than the image;
    // output is then left unwritten although the render itself succeeded.
    return PostProcessMetaImage(image.data(), width, height, dilationPasses, downsampleSteps, chartMap, output);
}
} // namespace meta_pass_rendering

bool RenderAlbedo(int32_t width, int32_t height, const MetaPassEntry* entries, size_t count, uint8_t* output, int32_t downsampleSteps,
                  int32_t dilationPasses, uint32_t renderFlags, bool postProcess, const ChartMap* chartMap)
{
    GfxDevice* device = GetGfxDevicePtr();
    // The null renderer is refused here, with a message, before any render; a null device pointer
    // alone would only make RenderMetaPassImage return false.
    if (device == nullptr || device->GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return mpr::RenderAndPostProcess(width, height, entries, count, output, downsampleSteps, dilationPasses, renderFlags, postProcess, chartMap,
                                     kMetaPassModeAlbedo);
}

bool RenderEmission(int32_t width, int32_t height, const MetaPassEntry* entries, size_t count, uint8_t* output, int32_t downsampleSteps,
                    int32_t dilationPasses, uint32_t renderFlags, bool postProcess, const ChartMap* chartMap)
{
    // The mode makes DrawSlot filter slots by their materials' emission flags. If no slot passes,
    // the image stays at its cleared zeros and the call can still return true.
    return mpr::RenderAndPostProcess(width, height, entries, count, output, downsampleSteps, dilationPasses, renderFlags, postProcess, chartMap,
                                     kMetaPassModeEmission);
}
