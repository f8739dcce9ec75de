// Albedo and emission of the GI systems: the meta-pass images cleaned up
// into each system's texture data, sampled per cluster and issued to the kit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/GUID.h"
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
    if (ChartMapCovers(data.chartMap, 2 * w, 2 * h))
        return true;
    ErrorString(Format("GI: the chart map of system %s covers fewer texels than its %dx%d albedo image; the system is not refreshed.",
                       Hash128ToString(inputSystem.bytes).c_str(), 2 * w, 2 * h)
                    .c_str());
    return false;
}

// The albedo buffer: per cluster the texel its sample names, RGBA floats.
void SampleAlbedoBuffer(RadiosityData& data, int32_t w, int32_t h)
{
    float* buffer = static_cast<float*>(data.albedoBuffer);
    const size_t clusters = data.inputWorkspace != nullptr ? data.inputWorkspace->clusterCount : 0;
    for (size_t c = 0; c < clusters; ++c)
    {
        float* out = buffer + c * 4;
        std::fill(out, out + 4, 0.0f);
        if (c >= data.clusterAlbedo->clusters.size())
            continue;
        const Enlighten::ClusterSample& sample = data.clusterAlbedo->clusters[c];
        if (sample.albedoX < 0 || sample.albedoY < 0 || sample.albedoX >= w || sample.albedoY >= h)
            continue;
        const uint8_t* texel = data.albedoTextureData + (static_cast<size_t>(sample.albedoY) * w + sample.albedoX) * 4;
        for (int i = 0; i < 4; ++i)
            out[i] = texel[i] / 255.0f;
    }
}

bool HasAlbedoBuffers(const RadiosityData& data)
{
    return data.albedoTextureData != nullptr && data.emissiveTextureData != nullptr && data.albedoBuffer != nullptr && data.clusterAlbedo != nullptr;
}
} // namespace

std::vector<MetaPassEntry> EnlightenRuntimeManager::GetMetaPassEntries(const Hash128& inputSystem) const
{
    std::vector<MetaPassEntry> entries;
    const EnlightenSystemInformation* system = m_Mapping ? m_Mapping->FindSystem(inputSystem) : nullptr;
    if (system == nullptr)
        return entries;
    const size_t end = std::min<size_t>(static_cast<size_t>(system->rendererIndex) + system->rendererSize, m_Mapping->m_Renderers.size());
    for (size_t i = system->rendererIndex; i < end; ++i)
    {
        const EnlightenRendererInformation& renderer = m_Mapping->m_Renderers[i];
        // No terrain module is registered: every entry is a whole renderer.
        entries.push_back(MetaPassEntry{renderer.renderer.GetInstanceID(), renderer.dynamicLightmapSTInSystem, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)});
    }
    return entries;
}

bool EnlightenRuntimeManager::RenderSystemAlbedo(const Hash128& inputSystem, bool withEmission)
{
    RadiosityData* data = FindActiveSystemData(inputSystem, nullptr);
    if (data == nullptr || data->radiosityCore == nullptr || !CreateWorkingBuffers(*data) || !HasAlbedoBuffers(*data))
        return false;
    int32_t w = 0, h = 0;
    Enlighten::GetTextureSize(*data->radiosityCore, w, h);
    if (w <= 0 || h <= 0 || !ChartMapCoversImages(inputSystem, *data, w, h))
        return false;
    const std::vector<MetaPassEntry> entries = GetMetaPassEntries(inputSystem);
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    std::vector<uint8_t> result(bytes);
    if (!RenderAlbedo(2 * w, 2 * h, entries.data(), entries.size(), result.data(), 1, 1, kMetaRenderAlbedo, true, data->chartMap))
        return false;
    std::memcpy(data->albedoTextureData, result.data(), bytes);
    if (withEmission &&
        RenderEmission(2 * w, 2 * h, entries.data(), entries.size(), result.data(), 1, 1, kMetaRenderRealtimeEmission, true, data->chartMap))
        std::memcpy(data->emissiveTextureData, result.data(), bytes);
    else
        std::memset(data->emissiveTextureData, 0, bytes);
    SampleAlbedoBuffer(*data, w, h);
    return true;
}

RadiosityData* EnlightenRuntimeManager::FindActiveSystemData(const Hash128& inputSystem, Enlighten::SystemId* id)
{
    for (const Active& active : m_ActiveSystems)
    {
        if (std::memcmp(active.id.bytes, inputSystem.bytes, 16) != 0)
            continue;
        auto found = m_SystemData.find(active.hash);
        if (found == m_SystemData.end())
            return nullptr;
        if (id != nullptr)
            *id = active.id;
        return &found->second;
    }
    return nullptr;
}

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

bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& inputSystem)
{
    Enlighten::SystemId id;
    RadiosityData* data = FindActiveSystemData(inputSystem, &id);
    if (data == nullptr || data->albedoBuffer == nullptr || data->inputWorkspace == nullptr || !m_UpdateManager)
        return false;
    const float* buffer = static_cast<const float*>(data->albedoBuffer);
    std::vector<float> albedo;
    albedo.reserve(static_cast<size_t>(data->inputWorkspace->clusterCount) * 3);
    for (uint32_t c = 0; c < data->inputWorkspace->clusterCount; ++c)
        albedo.insert(albedo.end(), buffer + c * 4, buffer + c * 4 + 3);
    m_UpdateManager->EnqueueSetMaterialAlbedo(id, std::move(albedo));
    return true;
}
