/*
 * Holds the settings of a sampler and the state made from them. A caller fills a descriptor,
 * through the fields or the setters, and the state copies the values when it is constructed, so
 * the descriptor may then be changed and used again.
 */
#pragma once
#include <cstdint>

#include "PlatformLayer/Metal/MTLObject.h"
#include "PlatformLayer/Metal/MTLTypes.h"

// The sampler description; a state keeps a copy of the one it was made from.
class MTLSamplerDescriptor : public MTLObject
{
public:
    // The defaults give nearest filtering of the base level, no anisotropy and coordinates clamped
    // to the edge.
    uint32_t minFilter = MTLSamplerMinMagFilterNearest;
    uint32_t magFilter = MTLSamplerMinMagFilterNearest;
    uint32_t mipFilter = MTLSamplerMipFilterNotMipmapped;
    uint32_t maxAnisotropy = 1;
    uint32_t sAddressMode = MTLSamplerAddressModeClampToEdge;
    uint32_t tAddressMode = MTLSamplerAddressModeClampToEdge;
    uint32_t rAddressMode = MTLSamplerAddressModeClampToEdge;
    uint32_t compareFunction = 0;

    void setMinFilter(uint32_t value) { minFilter = value; }
    void setMagFilter(uint32_t value) { magFilter = value; }
    void setMipFilter(uint32_t value) { mipFilter = value; }
    void setMaxAnisotropy(uint32_t value) { maxAnisotropy = value; }
    void setSAddressMode(uint32_t value) { sAddressMode = value; }
    void setTAddressMode(uint32_t value) { tAddressMode = value; }
    void setRAddressMode(uint32_t value) { rAddressMode = value; }
    void setCompareFunction(uint32_t value) { compareFunction = value; }
};

class MTLSamplerState : public MTLObject
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& descriptor);
    // The descriptor's values as they were when the state was made.
    const MTLSamplerDescriptor& descriptor() const { return m_Descriptor; }

private:
    // Held by value, so it ends with the state; a reference taken on it would not keep it alive.
    MTLSamplerDescriptor m_Descriptor;
};
