/*
 * Binds engine textures and their samplers to Metal encoders and remembers by stage and slot what
 * was bound, so that a repeated bind on a render stage costs no encoder call. BindMetalTexture
 * finds the texture by id and its sampler in a map keyed by the sampler settings. The render
 * stages' memory describes one encoder, so RebindAllMetalTextures has to replay it on a new one
 * before binds are skipped against it. MakeMetalCopyTextureView stands apart and prepares a pair
 * of textures for a copy.
 */
#include <cstdio>
#include <cstring>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"
#include "Runtime/GfxDevice/metal/MetalTextureFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

// Orders keys by their raw bytes, which serves lookup and has no other meaning. Any padding takes
// part, so keys must be zeroed before they are filled, or equal settings could get separate
// samplers.
bool MetalSamplerKeyLess::operator()(const MetalSamplerKey& a, const MetalSamplerKey& b) const
{
    return std::memcmp(&a, &b, sizeof(MetalSamplerKey)) < 0;
}

// Texture id 0 in a slot stands for nothing bound, and RebindAllMetalTextures skips such slots.
MetalTextureBindingState::MetalTextureBindingState()
{
    std::memset(computeTextures, 0, sizeof(computeTextures));
    std::memset(vertexTextures, 0, sizeof(vertexTextures));
    std::memset(fragmentTextures, 0, sizeof(fragmentTextures));
    std::memset(computeSamplers, 0, sizeof(computeSamplers));
    std::memset(vertexSamplers, 0, sizeof(vertexSamplers));
    std::memset(fragmentSamplers, 0, sizeof(fragmentSamplers));
    std::memset(&defaultEntry, 0, sizeof(defaultEntry));
}

MetalTextureBindingState::~MetalTextureBindingState() = default;

namespace
{
uint32_t AddressMode(uint8_t wrap)
{
    switch (wrap)
    {
        case 0: return MTLSamplerAddressModeRepeat;
        case 1: return MTLSamplerAddressModeClampToEdge;
        default: return MTLSamplerAddressModeMirrorRepeat;
    }
}

bool SameKey(const MetalSamplerKey& a, const MetalSamplerKey& b)
{
    return std::memcmp(&a, &b, sizeof(MetalSamplerKey)) == 0;
}
}

MTLSamplerState* GetMetalSamplerState(MetalDeviceState& state, const MetalSamplerKey& key)
{
    auto found = state.textures.samplers.find(key);
    if (found != state.textures.samplers.end())
        return found->second.get();
    MTLRef<MTLSamplerDescriptor> descriptor = MetalNew<MTLSamplerDescriptor>(GetMetalClasses().samplerDescriptor);
    if (!descriptor || !state.metalDevice)
        return nullptr;
    // Filter 0 is nearest throughout, 1 is linear within a mip level but nearest between levels,
    // and 2 is linear in both.
    const uint32_t filter = key.filter == 0 ? MTLSamplerMinMagFilterNearest : MTLSamplerMinMagFilterLinear;
    descriptor->setMinFilter(filter);
    descriptor->setMagFilter(filter);
    descriptor->setMipFilter(key.filter == 2 ? MTLSamplerMipFilterLinear : MTLSamplerMipFilterNearest);
    // 0 leaves the descriptor's own setting; larger values are capped, so 32 becomes 16.
    if (key.aniso != 0)
        descriptor->setMaxAnisotropy(key.aniso < 16 ? key.aniso : 16);
    descriptor->setSAddressMode(AddressMode(key.wrapU));
    descriptor->setTAddressMode(AddressMode(key.wrapV));
    descriptor->setRAddressMode(AddressMode(key.wrapW));
    char label[48];
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%i%i", key.filter, key.wrapU, key.wrapV, key.wrapW);
    descriptor->setLabel(label);
    MTLRef<MTLSamplerState> sampler = state.metalDevice->newSamplerStateWithDescriptor(descriptor.get());
    // Taken before the reference is moved into the map, which then owns the sampler. A null from a
    // failed creation is stored as well and returned for that key from then on.
    MTLSamplerState* result = sampler.get();
    state.textures.samplers.emplace(key, std::move(sampler));
    return result;
}

const MetalTextureEntry& GetMetalDefaultTextureEntry(MetalDeviceState& state)
{
    MetalTextureBindingState& textures = state.textures;
    if (!textures.defaultTexture && state.metalDevice)
    {
        MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 4, false);
        textures.defaultTexture = state.metalDevice->newTextureWithDescriptor(descriptor.get());
        if (textures.defaultTexture)
        {
            const uint8_t black[64] = {};
            // Four RGBA8 pixels make a row of 16 bytes, and four rows fill the 64 bytes of the
            // array.
            textures.defaultTexture->replaceRegion(MTLRegionMake3D(0, 0, 0, 4, 4, 1), 0, 0, black, 16, 64);
        }
        textures.defaultEntry.texture = textures.defaultTexture.get();
        textures.defaultEntry.key.wrapU = textures.defaultEntry.key.wrapV = textures.defaultEntry.key.wrapW = 1;
    }
    return textures.defaultEntry;
}

bool BindMetalTexture(MetalDeviceState& state, MetalTextureStage stage, int textureSlot, int samplerSlot, TextureID id, MTLRenderCommandEncoder* encoder)
{
    // A negative sampler slot is legal and binds the texture alone; a negative texture slot is
    // refused.
    if (textureSlot < 0 || textureSlot >= kMetalTextureSlots || samplerSlot >= kMetalSamplerSlots)
        return false;
    const MetalTextureEntry* entry = GetMetalTextureEntry(id);
    if (entry == nullptr)
    {
        // Id 0 leaves the slot as it is, while a nonzero id without a texture entry gets the
        // default texture.
        if (id == 0)
            return false;
        entry = &GetMetalDefaultTextureEntry(state);
    }
    MetalTextureBindingState& cache = state.textures;
    if (stage == kMetalStageFragment || stage == kMetalStageVertex)
    {
        if (encoder == nullptr)
            return false;
        const bool fragment = stage == kMetalStageFragment;
        TextureID* ids = fragment ? cache.fragmentTextures : cache.vertexTextures;
        MetalSamplerKey* keys = fragment ? cache.fragmentSamplers : cache.vertexSamplers;
        if (ids[textureSlot] != id)
        {
            if (fragment)
                encoder->setFragmentTexture(entry->texture, static_cast<uint32_t>(textureSlot));
            else
                encoder->setVertexTexture(entry->texture, static_cast<uint32_t>(textureSlot));
            ids[textureSlot] = id;
        }
        // The sampler is compared by key, apart from the texture: two textures with equal settings
        // switch without a sampler call, and a texture whose settings changed gets its new sampler
        // though its id is still bound.
        if (samplerSlot < 0 || SameKey(entry->key, keys[samplerSlot]))
            return true;
        MTLSamplerState* sampler = GetMetalSamplerState(state, entry->key);
        if (fragment)
            encoder->setFragmentSamplerState(sampler, static_cast<uint32_t>(samplerSlot));
        else
            encoder->setVertexSamplerState(sampler, static_cast<uint32_t>(samplerSlot));
        keys[samplerSlot] = entry->key;
        return true;
    }
    if (stage == kMetalStageCompute)
    {
        // Compute encoders live for one dispatch: every bind is sent.
        MTLComputeCommandEncoder* compute = state.commands.GetComputeEncoder();
        if (compute == nullptr)
            return false;
        compute->setTexture(entry->texture, static_cast<uint32_t>(textureSlot));
        cache.computeTextures[textureSlot] = id;
        if (samplerSlot >= 0)
        {
            compute->setSamplerState(GetMetalSamplerState(state, entry->key), static_cast<uint32_t>(samplerSlot));
            cache.computeSamplers[samplerSlot] = entry->key;
        }
        return true;
    }
    return false;
}

void SetMetalTextures(MetalDeviceState& state, MetalTextureStage stage, int count, const GfxTextureParam* textures)
{
    for (int i = 0; textures != nullptr && i < count; ++i)
        BindMetalTexture(state, stage, textures[i].textureIndex, textures[i].samplerIndex, textures[i].textureID, state.commands.GetRenderEncoder());
}

// A new Metal encoder inherits no bindings from the one before it, while the cache still lists
// them as set. Without this replay BindMetalTexture would skip binds that the new encoder never
// received.
void RebindAllMetalTextures(MetalDeviceState& state, MTLRenderCommandEncoder* encoder)
{
    if (encoder == nullptr)
        return;
    MetalTextureBindingState& cache = state.textures;
    for (int slot = 0; slot < kMetalTextureSlots; ++slot)
    {
        if (cache.vertexTextures[slot] != 0)
            if (MTLTexture* texture = GetMetalTexture(cache.vertexTextures[slot]))
                encoder->setVertexTexture(texture, static_cast<uint32_t>(slot));
        if (cache.fragmentTextures[slot] != 0)
            if (MTLTexture* texture = GetMetalTexture(cache.fragmentTextures[slot]))
                encoder->setFragmentTexture(texture, static_cast<uint32_t>(slot));
    }
    // Sampler slots are sent without a test for use, so that the key comparison in
    // BindMetalTexture holds for every slot of the new encoder.
    for (int slot = 0; slot < kMetalSamplerSlots; ++slot)
    {
        encoder->setVertexSamplerState(GetMetalSamplerState(state, cache.vertexSamplers[slot]), static_cast<uint32_t>(slot));
        encoder->setFragmentSamplerState(GetMetalSamplerState(state, cache.fragmentSamplers[slot]), static_cast<uint32_t>(slot));
    }
}

MetalCopyTextures MakeMetalCopyTextureView(MetalDeviceState& state, TextureID sourceID, TextureID destinationID, bool forceView)
{
    MetalCopyTextures result = {};
    MTLTexture* source = GetMetalTexture(sourceID);
    MTLTexture* destination = GetMetalTexture(destinationID);
    result.valid = source != nullptr && destination != nullptr;
    if (!result.valid)
        return result;
    result.source = MTLRef<MTLTexture>(source);
    result.destination = MTLRef<MTLTexture>(destination);
    const MTLTextureType type = source->textureType();
    // A 2D array of 5 layers counts 5 slices, a cube its 6 faces.
    result.sliceCount = type == MTLTextureType1DArray || type == MTLTextureType2DArray ? source->arrayLength() : type == MTLTextureTypeCube ? 6 : 1;
    result.mipCount = source->mipmapLevelCount();
    result.sameFormat = true;
    if (source->pixelFormat() != destination->pixelFormat())
    {
        // A destination viewed in the source's format can be copied to as if the formats were
        // equal, so sameFormat stays true. A destination in a render texture format keeps its own
        // format unless forceView is set, and sameFormat then tells the caller.
        if (!IsRenderTexturePixelFormat(destination->pixelFormat()) || forceView)
        {
            // The full view spans as many mips and slices as the source has, counted from 0, so
            // the destination needs at least that many.
            result.destination = state.caps.hasFullTextureViews
                                     ? destination->newTextureViewWithPixelFormat(source->pixelFormat(), type, {0, result.mipCount}, {0, result.sliceCount})
                                     : destination->newTextureViewWithPixelFormat(source->pixelFormat());
        }
        else
        {
            result.sameFormat = false;
        }
    }
    result.blockDimension = GetPixelFormatBlockDimension(source->pixelFormat());
    return result;
}
