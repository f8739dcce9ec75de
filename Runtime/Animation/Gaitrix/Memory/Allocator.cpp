/*
 * Serves animation memory from the labelled heap or a caller's buffer, or forwards requests while
 * totalling the buffer they would need.
 */
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

#include "Runtime/Core/Memory/Allocation.h"

namespace gaitrix
{
namespace memory
{
GaitrixAllocator::GaitrixAllocator(MemoryLabel label) : m_Label(label) {}

void* GaitrixAllocator::Allocate(size_t size, size_t alignment)
{
    return KESTU_MALLOC_ALIGNED(m_Label, size, alignment);
}

void GaitrixAllocator::Deallocate(void* block)
{
    KESTU_FREE(m_Label, block);
}

InPlaceAllocator::InPlaceAllocator(void* buffer, size_t size) : m_Buffer(static_cast<uint8_t*>(buffer)), m_Size(buffer != nullptr ? size : 0), m_Used(0) {}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_Buffer);
    const uintptr_t mask = alignment > 1 ? alignment - 1 : 0;
    // Rounds the address, not the offset, so blocks align even in an unaligned buffer; the mask
    // needs a power-of-two alignment.
    const uintptr_t start = (base + m_Used + mask) & ~mask;
    const size_t offset = static_cast<size_t>(start - base);
    // Testing offset first keeps the subtraction from wrapping; a refusal leaves m_Used alone, so
    // a smaller block may still fit.
    if (offset > m_Size || size > m_Size - offset)
        return nullptr;
    m_Used = offset + size;
    return m_Buffer + offset;
}

void* MeasuringAllocator::Allocate(size_t size, size_t alignment)
{
    // A stricter alignment than the buffer's may need up to alignment - 1
    // more bytes wherever the buffer lands.
    const size_t step = alignment > 1 ? alignment : 1;
    const size_t slack = step > kMeasuredBufferAlignment ? step - 1 : 0;
    // With 20 bytes counted, 8 more at alignment 8 give 24 + 0 + 8 = 32.
    m_Size = (m_Size + step - 1) / step * step + slack + size;
    return m_Blocks.Allocate(size, alignment);
}
} // namespace memory
} // namespace gaitrix
