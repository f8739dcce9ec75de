/*
 * Keeps a byte block with separate write and read positions, so that bytes cooked into it can be
 * read back from the start. Whether a buffer was passed decides everything else: an owned block
 * grows on demand and is freed at the end, while a caller's buffer keeps its size and its owner.
 * Both transfers report the bytes they moved, so a refused write returns 0 and a read at the end
 * comes back short.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constexpr uint32_t kGrowthStep = 4096;
constexpr size_t kAlignment = 16;
}

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t size, MemoryLabel label)
    : m_Label(label), m_OwnsBuffer(buffer == nullptr), m_Capacity(size), m_Buffer(buffer)
{
    // An owned stream of size 0 allocates nothing until the first write.
    if (m_OwnsBuffer && size > 0)
        m_Buffer = static_cast<uint8_t*>(AllocateWithLabel(size, kAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, m_Label);
}

physx::PxU32 MemoryStream::write(const void* source, physx::PxU32 count)
{
    if (count == 0)
        return 0;
    // Widened to 64 bits so that the sum cannot wrap before it is compared with the capacity.
    const uint64_t end = static_cast<uint64_t>(m_Written) + count;
    if (end > m_Capacity)
    {
        // The caller's block is theirs: it neither grows nor is freed here.
        if (!m_OwnsBuffer || end > UINT32_MAX / 2)
            return 0;
        // Small writes add one step, larger ones twice their size. From an empty stream, 100 bytes
        // give a capacity of 4096; 5000 more end at 5100, so the capacity becomes 4096 + 10000 =
        // 14096.
        const uint32_t growth = count <= kGrowthStep ? kGrowthStep : 2u * count;
        uint8_t* grown = static_cast<uint8_t*>(AllocateWithLabel(m_Capacity + growth, kAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        if (m_Written > 0)
            std::memcpy(grown, m_Buffer, m_Written);
        if (m_Buffer != nullptr)
            FreeWithLabel(m_Buffer, m_Label);
        m_Buffer = grown;
        m_Capacity += growth;
    }
    std::memcpy(m_Buffer + m_Written, source, count);
    m_Written += count;
    return count;
}

physx::PxU32 MemoryStream::read(void* destination, physx::PxU32 count)
{
    // An owned stream holds what was written; a caller's buffer all of itself.
    const uint32_t readable = m_OwnsBuffer ? m_Written : m_Capacity;
    const uint32_t left = readable > m_ReadPosition ? readable - m_ReadPosition : 0;
    // With 10 readable bytes and the position at 8, a request for 4 copies 2 and returns 2.
    const uint32_t n = count < left ? count : left;
    if (n > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}
