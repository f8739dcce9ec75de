// Textures of one system's GI inputs and outputs for the debug view, and the
// signature that tells the view when the texture it shows is stale.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

// Chains the system's hash, the kind and, for the kinds tested below, one update counter, so the
// result changes when that counter does. DrawGIDebugView keeps the last value and rebuilds its
// texture when a new one differs.
Hash128 EnlightenRuntimeManager::GetDebugTextureSignature(const Hash128& inputSystem, int32_t kind) const
{
    uint64_t h1, h2;
    std::memcpy(&h1, inputSystem.bytes, 8);
    std::memcpy(&h2, inputSystem.bytes + 8, 8);
    SpookyHash::Hash128(&kind, 4, &h1, &h2);
    // Inputs and outputs follow separate counters, so a new output does not make a shown albedo
    // texture stale. A kind in neither group gets no counter, and GetSystemTexture returns null
    // for it.
    if (kind == kGITextureAlbedo || kind == kGITextureEmissive)
        SpookyHash::Hash128(&m_AlbedoUpdateCounter, 4, &h1, &h2);
    else if (kind == kGITextureIrradiance || kind == kGITextureDirectionality || kind == kGITextureInputWorkspace)
        SpookyHash::Hash128(&m_OutputUpdateCounter, 4, &h1, &h2);
    Hash128 result;
    std::memcpy(result.bytes, &h1, 8);
    std::memcpy(result.bytes + 8, &h2, 8);
    return result;
}

// Builds a new texture on each successful call, and the caller has to destroy it. The pixels come
// from the system's input bytes, the solver's output per workspace point, or the system's block of
// its atlas. Null means an unknown kind, an inactive system or a source that isn't there.
Texture2D* EnlightenRuntimeManager::GetSystemTexture(const Hash128& inputSystem, int32_t kind)
{
    if (kind != kGITextureAlbedo && kind != kGITextureEmissive && kind != kGITextureIrradiance && kind != kGITextureDirectionality &&
        kind != kGITextureInputWorkspace)
        return nullptr;
    Enlighten::SystemId id;
    RadiosityData* data = FindActiveSystemData(inputSystem, &id);
    if (data == nullptr || data->radiosityCore == nullptr || !m_UpdateManager)
        return nullptr;
    int32_t width = 0, height = 0;
    std::vector<ColorRGBA32> pixels;
    if (kind == kGITextureAlbedo || kind == kGITextureEmissive)
    {
        const uint8_t* source = kind == kGITextureAlbedo ? data->albedoTextureData : data->emissiveTextureData;
        if (source == nullptr)
            return nullptr;
        Enlighten::GetTextureSize(*data->radiosityCore, width, height);
        // A negative size becomes zero before the multiplication, since as a size_t it would be
        // huge. The source must hold four bytes for each texel of this size.
        pixels.resize(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
        std::memcpy(pixels.data(), source, pixels.size() * 4);
    }
    else if (kind == kGITextureInputWorkspace)
    {
        // The lit workspace points: the kit's solved light at each one.
        if (data->inputWorkspace == nullptr)
            return nullptr;
        // Pending updates are finished first, so that the output read below is not still being
        // written.
        m_UpdateManager->FlushAndWait();
        const int32_t points = static_cast<int32_t>(data->inputWorkspace->texels.size());
        GetInputWorkspaceTextureSize(points, width, height);
        // Cells past the last point stay transparent black, as does the whole texture when the
        // output is too short. The size must give at least one cell per point, because the loop
        // writes by point index.
        pixels.assign(static_cast<size_t>(width) * height, ColorRGBA32(0, 0, 0, 0));
        Enlighten::CpuSystem* system = m_UpdateManager->FindSystem(id);
        if (system != nullptr && system->Output().size() >= static_cast<size_t>(points) * 4)
            for (int32_t p = 0; p < points; ++p)
            {
                // Four floats per point: point 3 starts at float 12. The fourth is not used, and
                // alpha is set to one.
                const float* lit = &system->Output()[static_cast<size_t>(p) * 4];
                pixels[p] = ColorRGBA32::FromColorRGBAf(ColorRGBAf(lit[0], lit[1], lit[2], 1.0f));
            }
    }
    else
    {
        // The system's block of its atlas texture.
        Enlighten::CpuSystem* system = m_UpdateManager->FindSystem(id);
        // The cast relies on the system being an AtlasedSystem, which is what
        // HLRTManager::CreateSystem makes.
        AtlasTextureSet* set = system != nullptr ? static_cast<AtlasedSystem*>(system)->atlasTextureSet : nullptr;
        Texture2D* atlas = set != nullptr ? set->GetTexture(kind == kGITextureIrradiance ? 0 : 1) : nullptr;
        const EnlightenSystemInformation* info = nullptr;
        if (m_Mapping)
            for (const EnlightenSystemInformation& entry : m_Mapping->m_Systems)
                if (entry.inputSystemHash == inputSystem)
                    info = &entry;
        if (atlas == nullptr || info == nullptr)
            return nullptr;
        // The block is cut at the atlas edge: an offset of 500 in a 512 wide atlas leaves 12
        // columns of a 32 wide output. An offset past the edge gives a negative size and ends in
        // null.
        width = std::min(data->radiosityCore->outputWidth, atlas->GetDataWidth() - info->atlasOffsetX);
        height = std::min(data->radiosityCore->outputHeight, atlas->GetDataHeight() - info->atlasOffsetY);
        if (width <= 0 || height <= 0)
            return nullptr;
        // This format holds values above one, which 8-bit pixels would clip, so it is read and
        // written as floats and skips the byte copy at the end.
        if (kind == kGITextureIrradiance && atlas->GetTextureFormat() == kTexFormatRGB9E5)
        {
            std::vector<ColorRGBAf> colours(static_cast<size_t>(width) * height);
            if (!atlas->GetPixels(info->atlasOffsetX, info->atlasOffsetY, width, height, 0, colours.data(), 0))
                return nullptr;
            Texture2D* texture = BuildSystemTexture(width, height, kind);
            texture->SetPixels(0, 0, width, height, static_cast<int32_t>(colours.size()), colours.data(), 0, 0);
            texture->UploadToGfxDevice();
            return texture;
        }
        pixels.resize(static_cast<size_t>(width) * height);
        if (!atlas->GetPixels32(info->atlasOffsetX, info->atlasOffsetY, width, height, 0, pixels.data(), 0))
            return nullptr;
    }
    // Catches the empty sizes that the input branch lets through.
    if (width <= 0 || height <= 0)
        return nullptr;
    Texture2D* texture = BuildSystemTexture(width, height, kind);
    // Copies the smaller of the two sizes, so neither buffer is overrun.
    if (TextureData* target = texture->GetTextureData())
        std::memcpy(target->GetData(), pixels.data(), std::min(target->GetDataSize(), pixels.size() * 4));
    texture->UploadToGfxDevice();
    return texture;
}
