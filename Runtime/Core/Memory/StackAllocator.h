#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class MemoryManager;

// Short-lived memory of one thread: a pointer bump inside one block, each
// allocation behind a 16-byte header {previous top, size << 1 | freed}. The
// top releases at once (with freed blocks below it); an inner block is only
// marked and returns when everything above it is gone. What does not fit goes
// to the allocator of the overflow label. One thread only; no lock.
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(MemoryManager& manager, size_t blockSize, MemoryLabel overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    void FrameUpdate(bool shuttingDown) override;

    // The pointer bump alone, inline for the labelled path: a block inside
    // this stack, or null when it does not fit (the caller then takes the
    // full path, which overflows). alignment is a power of two of at least 16.
    void* AllocateInBlock(size_t size, size_t alignment)
    {
        uint8_t* start = RoundUpPointer(EndOfTop(), alignment);
        const size_t headerSize = (sizeof(Header) + alignment - 1) & ~(alignment - 1);
        const ptrdiff_t remaining = static_cast<ptrdiff_t>(m_BlockSize) - (start - m_Block);
        if (size > kMaxStackAllocationSize || remaining <= 0 ||
            static_cast<size_t>(remaining) < ((size + headerSize + alignment - 1) & ~(alignment - 1)))
            return nullptr;
        uint8_t* user = start + headerSize;
        Header* header = HeaderOf(user);
        header->previousTop = m_Top;
        header->sizeAndFreed = static_cast<uint32_t>(size << 1);
        m_Top = user;
        RegisterAllocationStatistics(size, sizeof(Header));
        return user;
    }
    // Releases a block of this stack's own block; false (nothing done) for
    // any other pointer.
    bool DeallocateInBlock(void* ptr)
    {
        uint8_t* block = static_cast<uint8_t*>(ptr);
        if (!InBlock(block))
            return false;
        RegisterDeallocationStatistics(SizeOf(block), sizeof(Header));
        HeaderOf(block)->sizeAndFreed |= 1;
        if (block == m_Top)
        {
            while (m_Top != nullptr && IsFreed(m_Top))
                m_Top = HeaderOf(m_Top)->previousTop;
        }
        return true;
    }

    // Inside this stack's own block (not its overflow).
    bool InBlock(const void* ptr) const
    {
        const uint8_t* address = static_cast<const uint8_t*>(ptr);
        return address >= m_Block && address < m_Block + m_BlockSize;
    }
    MemoryLabel GetOverflowLabel() const { return m_OverflowLabel; }
    const void* GetTop() const { return m_Top; }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    struct Header
    {
        uint8_t* previousTop;
        uint32_t sizeAndFreed;
        uint32_t unused;
    };
    static_assert(sizeof(Header) == 16, "the header sits in the 16 bytes before each block");

    static constexpr size_t kMaxStackAllocationSize = 0x7FFFFFFF;
    static uint8_t* RoundUpPointer(uint8_t* ptr, size_t alignment)
    {
        return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(ptr) + alignment - 1) & ~(alignment - 1));
    }
    static Header* HeaderOf(const void* ptr) { return reinterpret_cast<Header*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(ptr)) - sizeof(Header)); }
    static uint32_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* ptr) { return (HeaderOf(ptr)->sizeAndFreed & 1) != 0; }
    uint8_t* EndOfTop() const { return m_Top != nullptr ? m_Top + SizeOf(m_Top) : m_Block; }
    BaseAllocator* OverflowAllocator() const;

    MemoryManager& m_Manager;
    uint8_t* m_Block;
    size_t m_BlockSize;
    size_t m_InitialBlockSize;
    MemoryLabel m_OverflowLabel;
    uint8_t* m_Top = nullptr;
};
