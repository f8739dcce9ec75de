// Albedo and emission of the GI systems: the meta-pass images cleaned up
// into each system's texture data, sampled per cluster and issued to the kit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/MetaPassImage.h"
#include "Runtime/GI/Enlighten/MetaPassRendering.h"
#include "Runtime/GI/EnlightenSceneMapping.h"

namespace
{
// The dilation indexes the chart map with the texels of the 2w x 2h image.
bool ChartMapCoversImages(const Hash128& inputSystem, const RadiosityData& data, int32_t w, int32_t h)
{
    // Both callers ask for meta images at twice the output size in each direction, so a 64x32
    // system needs a chart map for 128x64 texels.
    if (ChartMapCovers(data.chartMap, 2 * w, 2 * h))
        return true;
    ErrorString(Format("GI: the chart map of system %s covers fewer texels than its %dx%d albedo image; the system is not refreshed.",
                       Hash128ToString(inputSystem.bytes).c_str(), 2 * w, 2 * h)
                    .c_str());
    return false;
}

// The clusters whose renderer's emission animation set keep that colour.
void ApplyDynamicEmission(RadiosityData& data)
{
    float* buffer = static_cast<float*>(data.emissiveBuffer);
    const size_t clusters = data.inputWorkspace != nullptr ? data.inputWorkspace->clusterCount : 0;
    // The loop ends at whichever runs out first, the clusters or the stored colours. With 8 stored
    // floats, clusters 0 and 1 pass and cluster 2, which would need 12, stops it. An empty
    // dynamicEmission therefore leaves the buffer as sampled.
    for (size_t c = 0; c < clusters && (c + 1) * 4 <= data.dynamicEmission.size(); ++c)
    {
        const float* colour = data.dynamicEmission.data() + c * 4;
        // The fourth float is a flag, not an alpha. SetRendererEmission stores exactly 1.0 for the
        // clusters it covers and its resize fills the rest with 0, so an exact comparison is
        // enough.
        if (colour[3] == 1.0f)
            std::copy(colour, colour + 4, buffer + c * 4);
    }
}

// A buffer of RGBA floats per cluster: the texel of the texture data that
// the cluster's sample names.
void SampleClusterBuffer(const RadiosityData& data, const uint8_t* textureData, int32_t w, int32_t h, float* buffer)
{
    const size_t clusters = data.inputWorkspace != nullptr ? data.inputWorkspace->clusterCount : 0;
    for (size_t c = 0; c < clusters; ++c)
    {
        float* out = buffer + c * 4;
        // Zeroed before the checks below, so a cluster with no sample, or with one outside the
        // texture, ends as four zeros and not as a value from an earlier pass.
        std::fill(out, out + 4, 0.0f);
        if (c >= data.clusterAlbedo->clusters.size())
            continue;
        const Enlighten::ClusterSample& sample = data.clusterAlbedo->clusters[c];
        if (sample.albedoX < 0 || sample.albedoY < 0 || sample.albedoX >= w || sample.albedoY >= h)
            continue;
        // Rows are tightly packed at four bytes a texel. With w = 64, the sample (3, 2) reads from
        // byte (2 * 64 + 3) * 4 = 524. The cast widens the product before it is scaled.
        const uint8_t* texel = textureData + (static_cast<size_t>(sample.albedoY) * w + sample.albedoX) * 4;
        // Bytes are only scaled to 0..1 here and no colour curve is applied, so the buffer keeps
        // the encoding of the texture data.
        for (int i = 0; i < 4; ++i)
            out[i] = texel[i] / 255.0f;
    }
}

// Both buffers from the texture data; animated emission overrides the meta pass's.
void SampleAlbedoBuffer(RadiosityData& data, int32_t w, int32_t h)
{
    SampleClusterBuffer(data, data.albedoTextureData, w, h, static_cast<float*>(data.albedoBuffer));
    SampleClusterBuffer(data, data.emissiveTextureData, w, h, static_cast<float*>(data.emissiveBuffer));
    // Has to come last: the sampling above rewrites every cluster's emission and would wipe out
    // the animated colours.
    ApplyDynamicEmission(data);
}

// The precondition of SampleAlbedoBuffer, which uses all five pointers unchecked. inputWorkspace
// is not tested because the sampling treats a null one as zero clusters.
bool HasAlbedoBuffers(const RadiosityData& data)
{
    return data.albedoTextureData != nullptr && data.emissiveTextureData != nullptr && data.albedoBuffer != nullptr && data.emissiveBuffer != nullptr &&
           data.clusterAlbedo != nullptr;
}

// RGB per cluster of a buffer of RGBA floats per cluster.
std::vector<float> ClusterRGB(const void* buffer, uint32_t clusters)
{
    const float* rgba = static_cast<const float*>(buffer);
    std::vector<float> rgb;
    // Four floats go in and three come out per cluster, so 2 clusters turn 8 floats into 6. The
    // result is a copy, independent of later writes to the buffer.
    rgb.reserve(static_cast<size_t>(clusters) * 3);
    for (uint32_t c = 0; c < clusters; ++c)
        rgb.insert(rgb.end(), rgba + c * 4, rgba + c * 4 + 3);
    return rgb;
}
} // namespace

// Entries come out in the order of the mapping's renderer list. Without a mapping, or for a system
// it does not know, the list is empty and the callers still go on to render with it.
std::vector<MetaPassEntry> EnlightenRuntimeManager::GetMetaPassEntries(const Hash128& inputSystem) const
{
    std::vector<MetaPassEntry> entries;
    const EnlightenSystemInformation* system = m_Mapping ? m_Mapping->FindSystem(inputSystem) : nullptr;
    if (system == nullptr)
        return entries;
    // The system's range is cut to the renderers that exist. An index of 10 and a size of 5
    // against 12 renderers give entries 10 and 11 only.
    const size_t end = std::min<size_t>(static_cast<size_t>(system->rendererIndex) + system->rendererSize, m_Mapping->m_Renderers.size());
    for (size_t i = system->rendererIndex; i < end; ++i)
    {
        const EnlightenRendererInformation& renderer = m_Mapping->m_Renderers[i];
        // No terrain module is registered: every entry is a whole renderer.
        entries.push_back(MetaPassEntry{renderer.renderer.GetInstanceID(), renderer.dynamicLightmapSTInSystem, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)});
    }
    return entries;
}

// Rewrites the system's texture data and then its cluster buffers, but sends nothing to the kit;
// IssueAlbedoUpdate does that from the buffers. The result reports on the albedo alone: emission
// that is not wanted or cannot be rendered becomes black and the call still succeeds.
bool EnlightenRuntimeManager::RenderSystemAlbedo(const Hash128& inputSystem, bool withEmission)
{
    RadiosityData* data = FindActiveSystemData(inputSystem, nullptr);
    // The order matters: the buffers are created first and only then tested, and a null core is
    // caught before GetTextureSize dereferences it.
    if (data == nullptr || data->radiosityCore == nullptr || !CreateWorkingBuffers(*data) || !HasAlbedoBuffers(*data))
        return false;
    int32_t w = 0, h = 0;
    Enlighten::GetTextureSize(*data->radiosityCore, w, h);
    if (w <= 0 || h <= 0 || !ChartMapCoversImages(inputSystem, *data, w, h))
        return false;
    const std::vector<MetaPassEntry> entries = GetMetaPassEntries(inputSystem);
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    // The render goes to a scratch image first, so a failed albedo render copies nothing over the
    // texture data.
    std::vector<uint8_t> result(bytes);
    if (!RenderAlbedo(2 * w, 2 * h, entries.data(), entries.size(), result.data(), 1, 1, kMetaRenderAlbedo, true, data->chartMap))
        return false;
    // Copied out before the emission render, which reuses the same scratch image.
    std::memcpy(data->albedoTextureData, result.data(), bytes);
    if (withEmission &&
        RenderEmission(2 * w, 2 * h, entries.data(), entries.size(), result.data(), 1, 1, kMetaRenderRealtimeEmission, true, data->chartMap))
        std::memcpy(data->emissiveTextureData, result.data(), bytes);
    else
        std::memset(data->emissiveTextureData, 0, bytes);
    SampleAlbedoBuffer(*data, w, h);
    return true;
}

// Two steps: the active list is searched by the 16 id bytes, then that entry's hash finds the
// data. The id output is written only on success. The returned pointer refers to the element
// inside m_SystemData, so it must not be kept once that entry may be erased.
RadiosityData* EnlightenRuntimeManager::FindActiveSystemData(const Hash128& inputSystem, Enlighten::SystemId* id)
{
    for (const Active& active : m_ActiveSystems)
    {
        if (std::memcmp(active.id.bytes, inputSystem.bytes, 16) != 0)
            continue;
        auto found = m_SystemData.find(active.hash);
        // An active system without data ends the search; later entries are not tried.
        if (found == m_SystemData.end())
            return nullptr;
        if (id != nullptr)
            *id = active.id;
        return &found->second;
    }
    return nullptr;
}

// The same sequence as RenderSystemAlbedo, but starting from images the caller already has. Both
// must be 2w x 2h for the system's texture size w x h. A null albedo image fails the call, while a
// null emission image clears the emission.
bool EnlightenRuntimeManager::RefreshSystemAlbedo(const Hash128& inputSystem, const uint8_t* albedoImage, const uint8_t* emissionImage)
{
    RadiosityData* data = FindActiveSystemData(inputSystem, nullptr);
    if (data == nullptr || data->radiosityCore == nullptr || albedoImage == nullptr || !CreateWorkingBuffers(*data) || !HasAlbedoBuffers(*data))
        return false;
    int32_t w = 0, h = 0;
    Enlighten::GetTextureSize(*data->radiosityCore, w, h);
    if (w <= 0 || h <= 0 || !ChartMapCoversImages(inputSystem, *data, w, h))
        return false;
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    std::vector<uint8_t> result(bytes);
    if (!PostProcessMetaImage(albedoImage, 2 * w, 2 * h, 1, 1, data->chartMap, result.data()))
        return false;
    std::memcpy(data->albedoTextureData, result.data(), bytes);
    if (emissionImage != nullptr && PostProcessMetaImage(emissionImage, 2 * w, 2 * h, 1, 1, data->chartMap, result.data()))
        std::memcpy(data->emissiveTextureData, result.data(), bytes);
    else
        std::memset(data->emissiveTextureData, 0, bytes);
    SampleAlbedoBuffer(*data, w, h);
    return true;
}

// The fast emission update: the renderer's clusters (those whose albedo
// texel lies in the renderer's rectangle of the system's texture space) take
// the colour, in linear space, over whatever the meta pass rendered, until
// the system is rendered and animated again.
bool EnlightenRuntimeManager::SetRendererEmission(BaseRenderer* renderer, const float (&colour)[4])
{
    if (renderer == nullptr || !m_Mapping)
        return false;
    const EnlightenRendererInformation* info = m_Mapping->GetRendererInformation(renderer->GetRendererInstanceID());
    // The id is used as an index into m_Systems below, so negative and too large values are turned
    // away here.
    if (info == nullptr || info->systemId < 0 || static_cast<size_t>(info->systemId) >= m_Mapping->m_Systems.size())
        return false;
    const Hash128 inputSystem = m_Mapping->m_Systems[static_cast<size_t>(info->systemId)].inputSystemHash;
    RadiosityData* data = FindActiveSystemData(inputSystem, nullptr);
    if (data == nullptr || data->radiosityCore == nullptr || data->inputWorkspace == nullptr || data->clusterAlbedo == nullptr)
        return false;
    // Made once: making them again would clear the rendered texture data.
    if (data->emissiveBuffer == nullptr && !CreateWorkingBuffers(*data))
        return false;
    int32_t w = 0, h = 0;
    Enlighten::GetTextureSize(*data->radiosityCore, w, h);
    if (!HasAlbedoBuffers(*data) || w <= 0 || h <= 0)
        return false;
    // The caller's fourth component is ignored; the 1.0 stored in its place is the mark
    // ApplyDynamicEmission looks for.
    const float linear[4] = {GammaToLinearSpace(colour[0]), GammaToLinearSpace(colour[1]), GammaToLinearSpace(colour[2]), 1.0f};
    const size_t clusters = data->inputWorkspace->clusterCount;
    // Resizing fills only new elements with zero, so colours set earlier for other renderers of
    // the same system stay in place.
    data->dynamicEmission.resize(clusters * 4, 0.0f);
    const Vector4f& st = info->dynamicLightmapSTInSystem;
    for (size_t c = 0; c < clusters && c < data->clusterAlbedo->clusters.size(); ++c)
    {
        const Enlighten::ClusterSample& sample = data->clusterAlbedo->clusters[c];
        // The half moves the sample to the texel's centre: albedoX = 10 with w = 64 gives u = 10.5
        // / 64, about 0.164.
        const float u = (static_cast<float>(sample.albedoX) + 0.5f) / static_cast<float>(w);
        const float v = (static_cast<float>(sample.albedoY) + 0.5f) / static_cast<float>(h);
        // x and y of the vector are the rectangle's size, z and w its corner. A size of 0.25 at
        // 0.125 covers u from 0.125 up to, but not including, 0.375. Leaving out the upper edge
        // keeps a cluster on a shared border from belonging to two neighbours.
        if (u >= st.z && u < st.z + st.x && v >= st.w && v < st.w + st.y)
            std::copy(linear, linear + 4, data->dynamicEmission.data() + c * 4);
    }
    // The emission is rebuilt from the rendered texture and then every stored colour is laid over
    // it, not just this renderer's.
    SampleClusterBuffer(*data, data->emissiveTextureData, w, h, static_cast<float*>(data->emissiveBuffer));
    ApplyDynamicEmission(*data);
    // Only the system's hash is queued, and the call succeeds even if no cluster lay in the
    // rectangle.
    m_AlbedoIssueQueue.push_back(inputSystem);
    return true;
}

// Needs the cluster buffers but not the texture data. Albedo and emission are sent as a pair, even
// when only one of them changed.
bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& inputSystem)
{
    Enlighten::SystemId id;
    RadiosityData* data = FindActiveSystemData(inputSystem, &id);
    if (data == nullptr || data->albedoBuffer == nullptr || data->emissiveBuffer == nullptr || data->inputWorkspace == nullptr || !m_UpdateManager)
        return false;
    m_UpdateManager->EnqueueSetMaterialAlbedo(id, ClusterRGB(data->albedoBuffer, data->inputWorkspace->clusterCount));
    m_UpdateManager->EnqueueSetMaterialEmission(id, ClusterRGB(data->emissiveBuffer, data->inputWorkspace->clusterCount));
    return true;
}
