/*
 * Allocates a buffer's zeroed memory and frees it with the matching call.
 */
#include "PlatformLayer/Metal/MTLBuffer.h"

#include <cstdlib>
#include <cstring>

void MTLBuffer::AlignedFree::operator()(uint8_t* bytes) const
{
    std::free(bytes);
}

MTLBuffer::MTLBuffer(uint64_t length, uint32_t options) : m_Length(length), m_Options(options)
{
    // Rounded up to a multiple of the alignment, as aligned_alloc expects: 20 becomes 32, 16
    // stays.
    const uint64_t rounded = (length + 15) / 16 * 16;
    m_Bytes.reset(static_cast<uint8_t*>(std::aligned_alloc(16, rounded)));
    if (m_Bytes != nullptr)
        std::memset(m_Bytes.get(), 0, rounded);
}
