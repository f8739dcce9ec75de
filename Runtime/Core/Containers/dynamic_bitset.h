#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"

// A labelled, resizable array of bits in 32-bit words: bit i is bit (i mod 32)
// of word i / 32. Bits past the last one in the last word are kept clear.
class dynamic_bitset
{
public:
    explicit dynamic_bitset(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    ~dynamic_bitset() { resize(0); }
    dynamic_bitset(const dynamic_bitset&) = delete;
    dynamic_bitset& operator=(const dynamic_bitset&) = delete;

    // New bits take the value; words that remain keep their bits.
    void resize(size_t bitCount, bool value = false)
    {
        if (bitCount == 0)
        {
            FreeWithLabel(m_Words, m_Label);
            m_Words = nullptr;
            m_BitCount = 0;
            m_WordCount = 0;
            return;
        }
        const size_t wordCount = (bitCount + 31) / 32;
        uint32_t* words = static_cast<uint32_t*>(KESTU_MALLOC(m_Label, wordCount * sizeof(uint32_t)));
        const size_t kept = wordCount < m_WordCount ? wordCount : m_WordCount;
        if (kept != 0)
            std::memcpy(words, m_Words, kept * sizeof(uint32_t));
        std::memset(words + kept, value ? 0xFF : 0, (wordCount - kept) * sizeof(uint32_t));
        // Bits of a kept word beyond the old last bit are new bits too.
        if (value && kept != 0 && m_BitCount % 32 != 0 && m_BitCount < bitCount)
            words[m_BitCount / 32] |= ~0u << (m_BitCount % 32);
        if (bitCount % 32 != 0)
            words[wordCount - 1] &= ~(~0u << (bitCount % 32));
        FreeWithLabel(m_Words, m_Label);
        m_Words = words;
        m_BitCount = bitCount;
        m_WordCount = wordCount;
    }

    bool test(size_t bit) const { return bit < m_BitCount && (m_Words[bit / 32] & (1u << (bit % 32))) != 0; }
    void set(size_t bit, bool value = true)
    {
        if (value)
            m_Words[bit / 32] |= 1u << (bit % 32);
        else
            m_Words[bit / 32] &= ~(1u << (bit % 32));
    }
    void reset(size_t bit) { set(bit, false); }
    // Every bit to 0; the size stays.
    void reset_all()
    {
        if (m_WordCount != 0)
            std::memset(m_Words, 0, m_WordCount * sizeof(uint32_t));
    }

    size_t size() const { return m_BitCount; }
    size_t word_count() const { return m_WordCount; }
    const uint32_t* words() const { return m_Words; }
    MemoryLabel get_memory_label() const { return m_Label; }

private:
    MemoryLabel m_Label;
    uint32_t* m_Words = nullptr;
    size_t m_BitCount = 0;
    size_t m_WordCount = 0;
};
