/*
 * Points a handle either into the common string block or at a counted heap block whose header sits
 * just before the characters. Assign makes such blocks and CopyFrom shares them; both secure the
 * new text before they release the old one. Release frees a block when its last handle lets go.
 */
#include "Runtime/Core/Objects/ConstantString.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/CommonStringTable.h"

namespace
{
constexpr size_t kHeapHeaderSize = 8;

struct HeapTextHeader
{
    std::atomic<int32_t> referenceCount;
    int32_t label;
};
static_assert(sizeof(HeapTextHeader) == kHeapHeaderSize, "count and label precede the text");

HeapTextHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<HeapTextHeader*>(const_cast<char*>(text) - kHeapHeaderSize);
}
}

void ConstantString::Release()
{
    if (IsHeapText())
    {
        HeapTextHeader* header = HeaderOf(m_Text);
        // fetch_sub answers the count before the subtraction, so 1 means this was the last handle;
        // with two handles the first sees 2 and frees nothing.
        if (header->referenceCount.fetch_sub(1) == 1)
        {
            // Read out before the header is destroyed, because the free needs it.
            const MemoryLabel label = static_cast<MemoryLabel>(header->label);
            header->~HeapTextHeader();
            FreeWithLabel(header, label);
        }
    }
    m_Text = nullptr;
}

void ConstantString::Assign(const char* text, MemoryLabel label)
{
    if (text == nullptr)
        text = "";
    // Looked up before the release: the text may be this handle's own.
    const CommonStringTable* table = GetCommonStringTable();
    if (const char* builtin = table != nullptr ? table->Lookup(text) : nullptr)
    {
        Release();
        m_Text = builtin;
        return;
    }

    const size_t length = std::strlen(text);
    // "abc" takes 3 + 8 + 1 = 12 bytes: text, header and NUL.
    char* block = static_cast<char*>(KESTU_MALLOC_ALIGNED(label, length + kHeapHeaderSize + 1, 16));
    HeapTextHeader* header = new (block) HeapTextHeader;
    header->referenceCount.store(1, std::memory_order_relaxed);
    header->label = label;
    std::memcpy(block + kHeapHeaderSize, text, length + 1);
    Release();
    m_Text = block + kHeapHeaderSize;
}

void ConstantString::CopyFrom(const ConstantString& other)
{
    if (this == &other)
        return;
    const char* text = other.m_Text != nullptr ? other.m_Text : GetCommonStringEmpty();
    // Counted before the release: when two handles already share this text, its count goes 2, 3, 2
    // and cannot reach zero on the way.
    if (!IsInCommonStringBlock(text))
        HeaderOf(text)->referenceCount.fetch_add(1);
    Release();
    m_Text = text;
}

void ConstantString::SetEmpty()
{
    Release();
    m_Text = GetCommonStringEmpty();
}

MemoryLabel ConstantString::GetHeapLabel() const
{
    return IsHeapText() ? static_cast<MemoryLabel>(HeaderOf(m_Text)->label) : kMemString;
}

int32_t ConstantString::GetHeapReferenceCount() const
{
    return IsHeapText() ? HeaderOf(m_Text)->referenceCount.load(std::memory_order_acquire) : 0;
}

bool ConstantString::operator==(const char* text) const
{
    return std::strcmp(m_Text != nullptr ? m_Text : "", text != nullptr ? text : "") == 0;
}
