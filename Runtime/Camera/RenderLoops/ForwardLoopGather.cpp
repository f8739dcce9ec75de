/*
 * Turns the forward loop's objects into per-pass draw records and notes along the way which lights
 * need shadows. For each object it settles on a sub-shader, builds a lights block from the node's
 * light list, widens the receiver bounds of shadow-casting lights, and then appends a record for
 * each pass that survives the filter. The order is fixed: the sub-shader choice sets flags the
 * lights block is built with, and the block's additional light count decides whether additive
 * passes stay. Records refer back to their object by index, and loop.lightBlockOffsets runs
 * parallel to loop.objects.
 */
#include <cstring>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopTypes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Shaders/GrabCamera.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
// The shader's sub-shader per pass type: vertex-lit, vertex-lightmapped, forward.
constexpr int32_t kPassTypeVertexLit = 0;
constexpr int32_t kPassTypeVertexLightmapped = 1;
constexpr int32_t kPassTypeForward = 2;
// Lightmap indices from here up mean no lightmap: 0xFFFD still counts as lightmapped, 0xFFFE and
// 0xFFFF do not.
constexpr uint16_t kFirstNoLightmap = 0xFFFE;

struct PassFilter
{
    bool softVegetation;
    bool rgbmVertexLightmaps;
};

bool IsLightmapped(const RenderNode& node) { return node.lightmapIndex < kFirstNoLightmap; }

// Lightmaps win over probes: either a baked or a dynamic lightmap index rules probe lighting out.
// Otherwise the node needs both its own flag and the matching probe data in the lighting snapshot.
bool IsProbeLit(const RenderNode& node, const LightingSnapshot& lighting)
{
    if (node.lightmapIndex < kFirstNoLightmap || node.lightmapIndexDynamic < kFirstNoLightmap)
        return false;
    const bool usage = (node.flags & kRendererLightProbeUsageMask) != 0 && (lighting.flags & kLightingSnapshotHasSecondProbeSet) != 0;
    const bool custom = (node.flags & kRendererCustomSHBit) != 0 && (lighting.flags & kLightingSnapshotHasProbes) != 0;
    return usage || custom;
}

// The answer depends on the arguments alone, so the counting loop and the emitting loop in
// ForwardLoopGatherObjects agree only while both pass the same values.
bool ShouldRenderForwardPass(const PassFilter& filter, const Plexform::Pass& pass, bool lightmapped, bool vertexLitSubShader, bool hasAdditiveLights,
                             const SharedMaterialData* material)
{
    using namespace Plexform;
    const int32_t mode = pass.m_LightModeIndex;
    if ((pass.m_PassFlags & kPassFlagSoftVegetation) != 0 && !filter.softVegetation)
        return false;
    if (vertexLitSubShader)
    {
        // Relies on the numeric order of the light modes: anything above the RGBM vertex-lightmap
        // mode is not drawn from a vertex-lit sub-shader.
        if (mode > kLightModeVertexLMRGBM)
            return false;
        if (mode == kLightModeVertex && lightmapped)
            return false;
        if ((mode == kLightModeVertexLM || mode == kLightModeVertexLMRGBM) && !lightmapped)
            return false;
        // A lightmapped object keeps just one of the two lightmap variants. With
        // rgbmVertexLightmaps set, the plain one is dropped here and the RGBM one passes the next
        // test.
        if (mode == kLightModeVertexLM && filter.rgbmVertexLightmaps)
            return false;
        if (mode == kLightModeVertexLMRGBM && !filter.rgbmVertexLightmaps)
            return false;
    }
    else
    {
        if (mode != kLightModeAlways && mode != kLightModeForwardBase && mode != kLightModeForwardAdd)
            return false;
        // An additive pass only adds further lights, so without them it would be a wasted draw.
        if (mode == kLightModeForwardAdd && !hasAdditiveLights)
            return false;
    }
    // The range test protects the gLightModeTagIDs lookup below; a mode outside it cannot be
    // disabled by the material.
    if (material != nullptr && mode >= 0 && mode < kShaderLightModeCount)
    {
        for (int32_t disabled : material->disabledPasses)
        {
            if (disabled == gLightModeTagIDs[mode])
                return false;
        }
    }
    return true;
}

// Resolves the object's sub-shader into its copy; -1 skips the object.
int32_t ResolveSubShader(RenderObjectData& object, const Plexform::RuntimeShader& shader, bool vertexLitPath, uint8_t& flags)
{
    // -1 asks for a choice here; any other index is kept and only range-checked below.
    int32_t index = object.subShaderIndex;
    if (index == -1)
    {
        index = shader.GetSubShaderIndexForPassType(kPassTypeForward);
        // The vertex-lit path comes here even when a forward sub-shader exists. The lightmapped
        // flag must already be in flags, as it picks between the two vertex variants.
        if (index == -1 || vertexLitPath)
        {
            index = shader.GetSubShaderIndexForPassType((flags & kForwardObjectLightmapped) != 0 ? kPassTypeVertexLightmapped : kPassTypeVertexLit);
            flags |= kForwardObjectVertexLitSubShader;
        }
    }
    if (index < 0 || index >= shader.GetSubShaderCount())
        return -1;
    object.subShaderIndex = static_cast<int16_t>(index);
    return index;
}

// Records the node as a receiver for its main light and, where the sub-shader allows it, for its
// additional lights. Lights are compared by address, not by value.
void GatherShadowReceivers(ForwardShaderRenderLoop& loop, const ForwardLightsBlock& block, const RenderNode& node, const Plexform::SubShader& subShader,
                           bool additionalShadows, float shadowDistance)
{
    if ((node.flags & kRendererReceiveShadowsBit) == 0 || !ForwardLoopIsShadowReceiver(loop, node.worldAABB))
        return;
    const ActiveLight* main = block.mainLight;
    if (main != nullptr && main->light != nullptr && main->light->CastsShadows())
    {
        // The first shadow-casting main light met becomes the loop's main shadow light. If two
        // objects have main light A and a third has B, A's bounds grow in mainShadow and B gets an
        // additional record.
        if (loop.mainShadowLight == nullptr)
            loop.mainShadowLight = main;
        if (main == loop.mainShadowLight)
            GrowShadowReceivers(loop.mainShadow, node.worldAABB);
        else
            ForwardLoopGatherShadowLights(loop, *main, node.worldAABB, shadowDistance);
    }
    if (!additionalShadows || !subShader.m_ForwardAddShadows)
        return;
    for (int32_t i = 0; i < block.additionalLightCount; ++i)
    {
        const ActiveLight* light = block.GetAdditionalLight(i);
        if (light->light != nullptr && light->light->CastsShadows() && light != loop.mainShadowLight && light->shadowsVisible)
            ForwardLoopGatherShadowLights(loop, *light, node.worldAABB, shadowDistance);
    }
}
}

// ForwardLoopSetShadowCullInfo has to run first, since the receiver test and the fade read what it
// copies. loop.lightBlockOffsets must be empty on entry, because entries are pushed and then
// addressed by object index.
void ForwardLoopGatherObjects(ForwardShaderRenderLoop& loop, CullResults& cullResults, bool shadowsPossible, bool additionalShadows,
                              int32_t pixelLightCount, bool rgbmVertexLightmaps, bool softVegetation)
{
    RenderLoopContext& context = *loop.context;
    const RenderNodeQueue& queue = *context.renderNodeQueue;
    const dynamic_array<uint32_t>& lightOffsets = queue.GetLightOffsets();
    const RenderNodeLightPair* lightPairs = queue.GetLightPairs().data();
    const PassFilter filter{softVegetation, rgbmVertexLightmaps};
    SphericalHarmonicsL2 ambient;
    // One copy serves the whole loop: the settings of each object only point at it.
    std::memcpy(ambient.sh, loop.lighting.ambientSH, sizeof(ambient.sh));
    const float shadowDistance = GetForwardShadowDistance(cullResults);
    const uint32_t objectCount = static_cast<uint32_t>(loop.objects.size());

    for (uint32_t objectIndex = 0; objectIndex < objectCount; ++objectIndex)
    {
        RenderObjectData& object = loop.objects[objectIndex];
        const RenderNode& node = context.nodes[object.nodeIndex];
        uint8_t flags = 0;
        if (IsLightmapped(node))
            flags |= kForwardObjectLightmapped;
        if (IsProbeLit(node, loop.lighting))
            flags |= kForwardObjectProbeLit;
        // Pushed before any skip so that offsets stay aligned with object indices. A skipped
        // object keeps 0 but gets no record that would lead to it.
        loop.lightBlockOffsets.push_back(0);

        const Plexform::RuntimeShader* shader = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        if (shader == nullptr)
            continue;
        const int32_t subShaderIndex = ResolveSubShader(object, *shader, loop.vertexLitPath, flags);
        if (subShaderIndex < 0)
            continue;
        const Plexform::SubShader& subShader = *shader->GetSubShader(subShaderIndex);
        if ((flags & kForwardObjectVertexLitSubShader) == 0)
        {
            if (!subShader.m_HasForwardAdd)
                flags |= kForwardObjectNoAdditionalLights;
            if (subShader.m_ForwardBaseOnlyDirectional)
                flags |= kForwardObjectMainLightOnly;
        }

        // The node's light list; bit 31 of its start marks lights the
        // active-light list keeps from filtered nodes.
        const RenderNodeLightPair* lights = nullptr;
        int32_t lightCount = 0;
        bool lightFilter = false;
        // A node's lights run from its own offset to the next node's, so the last entry serves
        // only as an end. A node without a following entry gets an empty list.
        if (static_cast<size_t>(object.nodeIndex) + 1 < lightOffsets.size())
        {
            const uint32_t start = lightOffsets[object.nodeIndex];
            // Bit 31 here belongs to the next node and has to be masked off. With start 0x80000005
            // and a next entry of 0x80000008, the filter is on, the first pair is 5 and the count
            // is 3.
            const uint32_t end = lightOffsets[object.nodeIndex + 1] & 0x7FFFFFFFu;
            lightFilter = (start & 0x80000000u) != 0;
            lights = lightPairs + (start & 0x7FFFFFFFu);
            lightCount = static_cast<int32_t>(end) - static_cast<int32_t>(start & 0x7FFFFFFFu);
            if (lightCount < 0)
                lightCount = 0;
        }
        const float fade = node.proxyVolumeIndex != -1 ? 1.0f : ForwardObjectShadowFade(loop, node);

        ForwardLightSettings settings;
        // Object flags are passed on as light flags without translation, so the kForwardObject and
        // kForwardLights constants must keep matching bit values.
        settings.flags = flags & (kForwardLightsLightmapped | kForwardLightsVertexLit | kForwardLightsProbes | kForwardLightsNoAdditional |
                                  kForwardLightsMainLightOnly);
        settings.pixelLightCount = pixelLightCount;
        settings.ambientSH = &ambient;
        settings.nodeUsesFixedProbe = (node.flags & kRendererCustomSHBit) != 0;
        const size_t blockOffset =
            BuildForwardLightsBlock(loop.lightBlocks, lights, lightCount, cullResults.activeLights, node, lightFilter, settings, fade);
        // The offset is stored, not the reference below, which should be used within this
        // iteration only because the next build works on the same buffer.
        loop.lightBlockOffsets[objectIndex] = static_cast<uint32_t>(blockOffset);
        const ForwardLightsBlock& block = GetForwardLightsBlock(loop.lightBlocks, blockOffset);

        if (shadowsPossible)
            GatherShadowReceivers(loop, block, node, subShader, additionalShadows, shadowDistance);

        // A material index past the node's materials gives null, and then no pass counts as
        // disabled.
        const SharedMaterialData* material = object.materialIndex < node.materialCount ? node.materials[object.materialIndex].material : nullptr;
        const bool lightmapped = (flags & kForwardObjectLightmapped) != 0;
        const bool vertexLit = (flags & kForwardObjectVertexLitSubShader) != 0;
        const bool additive = block.additionalLightCount > 0;
        int32_t accepted = 0;
        // Stops at two because the records only need to know whether there is more than one pass:
        // with three accepted passes, all three get the multi-pass flag.
        for (int32_t p = 0; p < subShader.GetPassCount() && accepted < 2; ++p)
        {
            if (ShouldRenderForwardPass(filter, *subShader.GetPass(p), lightmapped, vertexLit, additive, material))
                ++accepted;
        }
        bool first = true;
        for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
        {
            Plexform::Pass* pass = subShader.GetPass(p);
            if (!ShouldRenderForwardPass(filter, *pass, lightmapped, vertexLit, additive, material))
                continue;
            // Packs the pass index and light mode into one word; bits beyond either mask are cut
            // off.
            uint32_t recordFlags = static_cast<uint32_t>(p) & kForwardPassIndexMask;
            recordFlags |= (static_cast<uint32_t>(pass->m_LightModeIndex) << kForwardPassLightModeShift) & kForwardPassLightModeMask;
            // Marks the first pass kept, which need not be pass 0 when earlier ones were filtered
            // out.
            if (first)
                recordFlags |= kForwardPassFirstOfObject;
            if (accepted == 2)
                recordFlags |= kForwardPassObjectMultiPass;
            if ((flags & (kForwardObjectLightmapped | kForwardObjectProbeLit)) != 0)
                recordFlags |= kForwardPassLightmappedOrProbes;
            // The record is appended whether or not the grab takes place; the flag tells the two
            // cases apart.
            if (pass->m_Kind == Plexform::kPassGrab)
            {
                const GrabCamera* camera = GetCurrentGrabCamera();
                if (camera != nullptr && GrabPass::PrepareForRenderLoop(loop.grabs, *pass, *camera))
                {
                    recordFlags |= kForwardPassGrabTakesPlace;
                    loop.flags |= kForwardLoopHasGrabPass;
                }
            }
            loop.records.push_back(ForwardPassRecord{pass, objectIndex, recordFlags});
            first = false;
        }
    }
}
