#include "Runtime/Core/Strings/String.h"

#include <algorithm>

#include "Runtime/Core/Memory/Allocation.h"

namespace core
{
namespace
{
constexpr size_t kTextAlignment = 16;
}

basic_string::basic_string(const char* text, MemoryLabel label)
{
    InitEmpty(label);
    assign(text, std::strlen(text));
}

basic_string::basic_string(const char* text, size_t length, MemoryLabel label)
{
    InitEmpty(label);
    assign(text, length);
}

basic_string::basic_string(const basic_string& other)
{
    InitEmpty(other.get_memory_label());
    *this = other;
}

basic_string::basic_string(const basic_string& other, MemoryLabel label)
{
    InitEmpty(label);
    *this = other;
}

basic_string::basic_string(basic_string&& other) noexcept
{
    std::memcpy(static_cast<void*>(this), &other, sizeof(basic_string));
    other.InitEmpty(other.get_memory_label());
}

basic_string& basic_string::operator=(const basic_string& other)
{
    if (this == &other)
        return *this;
    if (other.is_external())
    {
        FreeOwnedHeap();
        m_Heap = other.m_Heap;
        m_Capacity = 0;
        m_Size = other.m_Size;
        return *this;
    }
    return assign(other.data(), other.size());
}

basic_string& basic_string::operator=(basic_string&& other) noexcept
{
    if (this == &other)
        return *this;
    // The storage moves with the label it was allocated under.
    FreeOwnedHeap();
    std::memcpy(static_cast<void*>(this), &other, sizeof(basic_string));
    other.InitEmpty(get_memory_label());
    return *this;
}

basic_string basic_string::CreateExternal(const char* text, size_t length, MemoryLabel label)
{
    basic_string result(label);
    result.assign_external(text, length);
    return result;
}

void basic_string::assign_external(const char* text, size_t length)
{
    FreeOwnedHeap();
    m_Heap = const_cast<char*>(text);
    m_Capacity = 0;
    m_Size = length;
}

size_t basic_string::capacity() const
{
    if (m_Heap == nullptr)
        return kInlineCapacity;
    return m_Capacity != 0 ? m_Capacity : m_Size;
}

void basic_string::FreeOwnedHeap()
{
    if (m_Heap != nullptr && m_Capacity != 0)
        FreeWithLabel(m_Heap, get_memory_label());
    m_Heap = nullptr;
}

basic_string& basic_string::assign(const char* text, size_t length)
{
    if (Contains(text) && !is_external())
    {
        // The source is part of this string's own text: move it down in place.
        const size_t offset = static_cast<size_t>(text - data());
        length = std::min(length, m_Size - offset);
        char* target = m_Heap != nullptr ? m_Heap : m_Inline;
        std::memmove(target, text, length);
        target[length] = '\0';
        m_Size = length;
        return *this;
    }
    if (!is_external() && capacity() >= length)
    {
        char* target = m_Heap != nullptr ? m_Heap : m_Inline;
        std::memcpy(target, text, length);
        target[length] = '\0';
        m_Size = length;
        return *this;
    }
    // External text is never written over: it always gets new storage.
    FreeOwnedHeap();
    char* target;
    if (length <= kInlineCapacity)
    {
        target = m_Inline;
    }
    else
    {
        target = static_cast<char*>(AllocateWithLabel(length + 1, kTextAlignment, get_memory_label(), kAllocateOptionNone, __FILE__, __LINE__));
        m_Heap = target;
        m_Capacity = length;
    }
    std::memcpy(target, text, length);
    target[length] = '\0';
    m_Size = length;
    return *this;
}

void basic_string::Reallocate(size_t newCapacity)
{
    const MemoryLabel label = get_memory_label();
    if (m_Heap == nullptr)
    {
        if (newCapacity <= kInlineCapacity)
            return;
        char* heap = static_cast<char*>(AllocateWithLabel(newCapacity + 1, kTextAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(heap, m_Inline, m_Size + 1);
        m_Heap = heap;
        m_Capacity = newCapacity;
        return;
    }
    if (m_Capacity != 0)
    {
        if (newCapacity > kInlineCapacity)
        {
            m_Heap = static_cast<char*>(ReallocateWithLabel(m_Heap, newCapacity + 1, kTextAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
            m_Capacity = newCapacity;
            return;
        }
        // Back inline; the text must fit.
        char* heap = m_Heap;
        m_Size = std::min<uint64_t>(m_Size, kInlineCapacity);
        std::memcpy(m_Inline, heap, m_Size);
        m_Inline[m_Size] = '\0';
        m_Heap = nullptr;
        FreeWithLabel(heap, label);
        return;
    }
    // External text: copy it into owned storage; the external text stays as it is.
    const char* external = m_Heap;
    if (newCapacity <= kInlineCapacity && m_Size <= kInlineCapacity)
    {
        m_Heap = nullptr;
        std::memcpy(m_Inline, external, m_Size);
        m_Inline[m_Size] = '\0';
        return;
    }
    newCapacity = std::max<size_t>(newCapacity, m_Size);
    char* heap = static_cast<char*>(AllocateWithLabel(newCapacity + 1, kTextAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
    std::memcpy(heap, external, m_Size);
    heap[m_Size] = '\0';
    m_Heap = heap;
    m_Capacity = newCapacity;
}

void basic_string::reserve(size_t n)
{
    if (n >= capacity())
        Reallocate(n);
}

void basic_string::resize(size_t n, bool grow)
{
    resize(n, '\0', grow);
}

void basic_string::shrink_to_fit()
{
    if (m_Heap != nullptr && m_Capacity > m_Size)
        Reallocate(m_Size);
}

void basic_string::resize(size_t n, char fill, bool grow)
{
    if (is_external())
        Reallocate(std::max<size_t>(n, m_Size));
    const size_t currentCapacity = capacity();
    if (currentCapacity < n)
        Reallocate(grow ? std::max(n, 2 * currentCapacity) : n);
    char* text = m_Heap != nullptr ? m_Heap : m_Inline;
    if (n > m_Size)
        std::memset(text + m_Size, fill, n - m_Size);
    m_Size = n;
    text[n] = '\0';
}

basic_string& basic_string::append(const char* text, size_t length)
{
    if (length == 0)
        return *this;
    const bool inside = Contains(text);
    const size_t offset = inside ? static_cast<size_t>(text - data()) : 0;
    const size_t oldSize = m_Size;
    resize(oldSize + length, true);
    char* target = m_Heap != nullptr ? m_Heap : m_Inline;
    if (inside)
        text = target + offset;
    std::memmove(target + oldSize, text, length);
    return *this;
}

basic_string& basic_string::append(size_t count, char c)
{
    resize(m_Size + count, c, true);
    return *this;
}

char* basic_string::GetMutableData()
{
    if (is_external())
        Reallocate(m_Size);
    return m_Heap != nullptr ? m_Heap : m_Inline;
}

void basic_string::erase(size_t pos, size_t count)
{
    if (pos >= m_Size)
        return;
    count = std::min(count, m_Size - pos);
    if (count == 0)
        return;
    char* text = GetMutableData();
    std::memmove(text + pos, text + pos + count, m_Size - pos - count);
    m_Size -= count;
    text[m_Size] = '\0';
}

void basic_string::deallocate()
{
    FreeOwnedHeap();
    m_Inline[0] = '\0';
    m_Size = 0;
}

basic_string basic_string::substr(size_t pos, size_t count) const
{
    if (pos >= m_Size)
        return basic_string(get_memory_label());
    return basic_string(data() + pos, std::min(count, m_Size - pos), get_memory_label());
}

size_t basic_string::find(std::string_view needle, size_t start) const
{
    return std::string_view(*this).find(needle, start);
}

size_t basic_string::find(const char* needle, size_t start) const
{
    return find(std::string_view(needle), start);
}

size_t basic_string::find(char c, size_t start) const
{
    return std::string_view(*this).find(c, start);
}

size_t basic_string::find_last_of(char c, size_t position) const
{
    if (m_Size == 0)
        return npos;
    const char* text = data();
    for (size_t i = std::min<size_t>(position, m_Size - 1) + 1; i-- > 0;)
    {
        if (text[i] == c)
            return i;
    }
    return npos;
}

int basic_string::compare(std::string_view other) const
{
    const size_t common = std::min<size_t>(m_Size, other.size());
    const unsigned char* a = reinterpret_cast<const unsigned char*>(data());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other.data());
    for (size_t i = 0; i < common; ++i)
    {
        if (a[i] != b[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    if (m_Size == other.size())
        return 0;
    return m_Size < other.size() ? -1 : 1;
}

basic_string operator+(const basic_string& a, std::string_view b)
{
    basic_string result(a.get_memory_label());
    result.reserve(a.size() + b.size());
    result.append(a.data(), a.size());
    result.append(b.data(), b.size());
    return result;
}
}
