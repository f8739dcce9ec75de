#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "PlatformLayer/Metal/MTLPipelineState.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/Programs/VertexDeclarationCache.h"

class GpuProgramMetal;

// The attachments a render pipeline is made for; compared bytewise.
struct MetalRenderPassFormat
{
    uint16_t colorFormats[8];
    uint16_t depthFormat;
    uint16_t stencilFormat;
    uint8_t sampleCount;
    uint8_t colorCount;
};
static_assert(sizeof(MetalRenderPassFormat) == 22, "render-pass formats are compared by their 22 bytes");

// What a render pipeline state is made from; hashed and compared bytewise,
// so every byte is set. The format number and the strides have 16 bits:
// with 8 the 257th format would alias the first, and strides of 256 or
// more would alias short ones.
struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclaration* declaration; // null for draws without vertex input
    const DeviceBlendState* blend;
    // Bit 0 the default stream is bound; bits 1-5 the first vertex-buffer
    // slot; bits 6-13 the draw's channel mask.
    uint32_t packed;
    uint16_t formatNumber;
    uint16_t strides[4]; // 0 for absent streams
    uint16_t reserved;

    static constexpr uint32_t kDefaultStreamBit = 1;
    static constexpr int kFirstBufferShift = 1;
    static constexpr int kChannelMaskShift = 6;
    uint32_t FirstBuffer() const { return (packed >> kFirstBufferShift) & 0x1F; }
    uint32_t ChannelMask() const { return (packed >> kChannelMaskShift) & 0xFF; }
    bool UsesDefaultStream() const { return (packed & kDefaultStreamBit) != 0; }
};
static_assert(sizeof(MetalPipelineKey) == 48, "pipeline keys have no padding bytes");

inline MetalPipelineKey MakeEmptyPipelineKey()
{
    MetalPipelineKey key;
    std::memset(&key, 0, sizeof(key));
    return key;
}

struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    uint8_t projectionInverted;
    uint8_t depthPresent;
    uint8_t stencilPresent;
    uint8_t reserved[5];
};
static_assert(sizeof(MetalDepthStencilKey) == 24, "depth-stencil keys have no padding bytes");

// Orders records by their bytes.
template <class T>
struct MetalBytewiseLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

// An open-addressing table from pipeline keys to states (nil results
// included): CityHash64 over the key, probing at +1, +2, +3 ..., a key of
// zero bytes marks an empty slot and one of 0xFF bytes a removed one. It
// doubles before it gets more than half full and halves (not below 32)
// while less than a fifth is in use.
class MetalPipelineTable
{
public:
    MetalPipelineTable();
    // Null when the key is absent; else the slot's state (which may be nil).
    const MTLRef<MTLRenderPipelineState>* Find(const MetalPipelineKey& key) const;
    void Insert(const MetalPipelineKey& key, MTLRef<MTLRenderPipelineState> state);
    // Removes every entry whose key the predicate accepts.
    template <class Predicate>
    void RemoveIf(Predicate remove)
    {
        for (size_t i = 0; i < m_Keys.size(); ++i)
            if (IsUsed(m_Keys[i]) && remove(m_Keys[i]))
            {
                std::memset(&m_Keys[i], 0xFF, sizeof(MetalPipelineKey));
                m_States[i].reset();
                --m_Count;
            }
        ShrinkIfSparse();
    }
    size_t Size() const { return m_Count; }
    size_t Capacity() const { return m_Keys.size(); }

private:
    static bool IsEmpty(const MetalPipelineKey& key);
    static bool IsDeleted(const MetalPipelineKey& key);
    static bool IsUsed(const MetalPipelineKey& key) { return !IsEmpty(key) && !IsDeleted(key); }
    void Rehash(size_t capacity);
    void ShrinkIfSparse();

    std::vector<MetalPipelineKey> m_Keys;
    std::vector<MTLRef<MTLRenderPipelineState>> m_States;
    size_t m_Count = 0;
    size_t m_Deleted = 0;
};

// The engine's vertex layout as the Metal pipeline reads it: per channel
// the stream, offset, format type and component count.
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    using VertexDeclaration::VertexDeclaration;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
