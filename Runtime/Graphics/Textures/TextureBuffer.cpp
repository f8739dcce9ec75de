/*
 * Allocates, takes over and frees one block of CPU pixels; because allocating and adopting are
 * separate steps, a caller can keep its current block when an allocation fails.
 */
#include "Runtime/Graphics/Textures/TextureBuffer.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"

uint8_t* TextureBuffer::Allocate(uint64_t size)
{
    // Sizes of 2^48 bytes and more get null without reaching the allocator.
    if (size >= (uint64_t{1} << 48))
        return nullptr;
    const size_t bytes = size != 0 ? static_cast<size_t>(size) : 1;
    return static_cast<uint8_t*>(AllocateWithLabel(bytes, kTextureAllocationAlignment, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory,
                                                   __FILE__, __LINE__));
}

uint8_t* TextureBuffer::AllocateFilled(uint64_t size, uint8_t fill)
{
    uint8_t* data = Allocate(size);
    if (data != nullptr)
        std::memset(data, fill, static_cast<size_t>(size));
    return data;
}

void TextureBuffer::Adopt(uint8_t* data, uint64_t size)
{
    // Comes first because Free also clears both members.
    Free();
    m_Data = data;
    m_Size = data != nullptr ? size : 0;
}

void TextureBuffer::Free()
{
    FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_Size = 0;
}
