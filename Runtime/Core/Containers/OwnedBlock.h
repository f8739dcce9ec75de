#pragma once
#include <utility>

#include "Runtime/Core/Memory/Allocation.h"

// One labelled block and the label it was allocated under; the block is freed
// under that label when the owner goes away. Move-only.
class OwnedBlock
{
public:
    OwnedBlock() = default;
    OwnedBlock(void* block, MemoryLabel label) : m_Block(block), m_Label(label) {}
    OwnedBlock(OwnedBlock&& other) noexcept : m_Block(std::exchange(other.m_Block, nullptr)), m_Label(other.m_Label) {}
    OwnedBlock& operator=(OwnedBlock&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            m_Block = std::exchange(other.m_Block, nullptr);
            m_Label = other.m_Label;
        }
        return *this;
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    ~OwnedBlock() { reset(); }

    void* get() const { return m_Block; }
    MemoryLabel get_memory_label() const { return m_Label; }
    // Gives the block up without freeing it.
    void* release() { return std::exchange(m_Block, nullptr); }
    void reset()
    {
        FreeWithLabel(m_Block, m_Label);
        m_Block = nullptr;
    }

private:
    void* m_Block = nullptr;
    MemoryLabel m_Label = kMemDefault;
};
