#pragma once
#include <cstdint>
#include <map>

#include "PlatformLayer/Metal/MTLSampler.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MetalDeviceState;
class MTLRenderCommandEncoder;

// A texture's sampling as its sampler states are keyed: compared bytewise.
struct MetalSamplerKey
{
    uint32_t zero;
    uint8_t filter;   // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrapU, wrapV, wrapW; // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    uint8_t aniso;
    uint8_t flags;    // bit 0: the sampling parameters' mipmap flag; it only tells keys apart
    uint8_t padding[2];
};
static_assert(sizeof(MetalSamplerKey) == 12, "sampler keys are compared as 12 bytes");

// What the texture identifier map holds for a Metal texture. A new entry
// is zero but for the texture: point sampling, repeat addressing.
struct MetalTextureEntry
{
    MTLTexture* texture; // held
    MetalSamplerKey key;
    uint32_t zero;
};
static_assert(sizeof(MetalTextureEntry) == 24, "texture entries are 24 bytes");

struct MetalSamplerKeyLess
{
    bool operator()(const MetalSamplerKey& a, const MetalSamplerKey& b) const;
};

constexpr int kMetalTextureSlots = 32;
constexpr int kMetalSamplerSlots = 16;

// The stages textures are bound for.
enum MetalTextureStage : int32_t
{
    kMetalStageCompute = 0,
    kMetalStageVertex = 1,
    kMetalStageFragment = 2,
};

// The sampler states by key and what each stage's slots were last given,
// so that repeated binds send nothing. All zero at first: nothing bound.
struct MetalTextureBindingState
{
    MetalTextureBindingState();
    ~MetalTextureBindingState();

    std::map<MetalSamplerKey, MTLRef<MTLSamplerState>, MetalSamplerKeyLess> samplers;
    TextureID computeTextures[kMetalTextureSlots];
    TextureID vertexTextures[kMetalTextureSlots];
    TextureID fragmentTextures[kMetalTextureSlots];
    MetalSamplerKey computeSamplers[kMetalSamplerSlots];
    MetalSamplerKey vertexSamplers[kMetalSamplerSlots];
    MetalSamplerKey fragmentSamplers[kMetalSamplerSlots];
    MTLRef<MTLTexture> defaultTexture;
    MetalTextureEntry defaultEntry;
};

// ---- the texture registry over the texture identifier map ---------------------
// Any thread may look up; registration runs on the device's thread.
void RegisterMetalTexture(TextureID id, MTLTexture* texture);
void UnregisterMetalTexture(TextureID id);
MTLTexture* GetMetalTexture(TextureID id);
MetalTextureEntry* GetMetalTextureEntry(TextureID id);
// Entries still taken from the pool.
uint32_t GetMetalTextureEntryCount();
void SetMetalTextureParams(TextureID id, const GfxTextureSamplingParams& params);

// ---- uploads ----------------------------------------------------------------------
// The body of the device's five upload slots: dimension 2 (2D), 3, 4 (cube),
// 5 (2D array) or 6 (cube array); depth is the 3D depth or the slice count.
void UploadMetalTexture(MetalDeviceState& state, TextureID id, TextureDimension dimension, TextureFormat format, const void* data, size_t bytesPerFace,
                        int width, int height, int depth, int mipCount, int colorSpace);
void UploadMetalTextureSubData2D(TextureID id, int mipLevel, int x, int y, int width, int height, TextureFormat format, const void* data);

// ---- samplers and binding ------------------------------------------------------------
MTLSamplerState* GetMetalSamplerState(MetalDeviceState& state, const MetalSamplerKey& key);
// False when nothing was bound (id 0). An id without a texture binds the
// 4 x 4 transparent black texture.
bool BindMetalTexture(MetalDeviceState& state, MetalTextureStage stage, int textureSlot, int samplerSlot, TextureID id, MTLRenderCommandEncoder* encoder);
void SetMetalTextures(MetalDeviceState& state, MetalTextureStage stage, int count, const GfxTextureParam* textures);
void RebindAllMetalTextures(MetalDeviceState& state, MTLRenderCommandEncoder* encoder);
const MetalTextureEntry& GetMetalDefaultTextureEntry(MetalDeviceState& state);

// The textures a copy between two textures works on: the destination is a
// view in the source's pixel format where its own cannot be rendered to.
struct MetalCopyTextures
{
    MTLRef<MTLTexture> source;
    MTLRef<MTLTexture> destination;
    uint32_t sliceCount;
    uint32_t mipCount;
    uint32_t blockDimension;
    bool sameFormat;
    bool valid;
};
MetalCopyTextures MakeMetalCopyTextureView(MetalDeviceState& state, TextureID source, TextureID destination, bool forceView);
