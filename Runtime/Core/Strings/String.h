#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Runtime/Core/Memory/MemoryLabel.h"

namespace core
{
// The engine string: up to 15 characters inline, longer text on the heap
// under the string's memory label. It can also refer to external text it does
// not own (heap pointer set, capacity 0); such text is never written: the
// first change copies it into owned storage. Always zero-terminated.
class basic_string
{
public:
    using value_type = char;
    using size_type = size_t;
    using iterator = char*;
    using const_iterator = const char*;
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kInlineCapacity = 15;

    basic_string() { InitEmpty(kMemString); }
    explicit basic_string(MemoryLabel label) { InitEmpty(label); }
    basic_string(const char* text, MemoryLabel label = kMemString);
    basic_string(const char* text, size_t length, MemoryLabel label = kMemString);
    basic_string(std::string_view text, MemoryLabel label = kMemString) : basic_string(text.data(), text.size(), label) {}
    basic_string(const basic_string& other);
    basic_string(const basic_string& other, MemoryLabel label);
    basic_string(basic_string&& other) noexcept;
    ~basic_string() { deallocate(); }

    basic_string& operator=(const basic_string& other);
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const char* text) { return assign(text, std::strlen(text)); }
    basic_string& operator=(std::string_view text) { return assign(text.data(), text.size()); }

    // Refers to text of length characters followed by a zero, without owning it.
    static basic_string CreateExternal(const char* text, size_t length, MemoryLabel label = kMemString);
    void assign_external(const char* text, size_t length);

    basic_string& assign(const char* text, size_t length);
    basic_string& assign(const char* text) { return assign(text, std::strlen(text)); }
    basic_string& append(const char* text, size_t length);
    basic_string& append(const char* text) { return append(text, std::strlen(text)); }
    basic_string& append(size_t count, char c);
    basic_string& operator+=(const basic_string& other) { return append(other.data(), other.size()); }
    basic_string& operator+=(const char* text) { return append(text, std::strlen(text)); }
    basic_string& operator+=(std::string_view text) { return append(text.data(), text.size()); }
    basic_string& operator+=(char c) { return append(&c, 1); }
    void push_back(char c) { append(&c, 1); }

    // Grows the storage when n is not below the current capacity.
    void reserve(size_t n);
    // With grow, a needed reallocation takes max(n, 2 x capacity).
    void resize(size_t n, bool grow = false);
    void resize(size_t n, char fill, bool grow = false);
    void clear() { resize(0); }
    // Owned heap text shrinks to its size; 15 characters or less move back inline.
    void shrink_to_fit();
    void erase(size_t pos, size_t count = npos);
    // Frees owned heap text and leaves an empty inline string.
    void deallocate();
    // External text is copied into owned storage first.
    char* GetMutableData();

    basic_string substr(size_t pos, size_t count = npos) const;
    size_t find(const char* needle, size_t start = 0) const;
    size_t find(std::string_view needle, size_t start = 0) const;
    size_t find(char c, size_t start = 0) const;
    size_t rfind(char c, size_t position = npos) const { return find_last_of(c, position); }
    // Last occurrence at or before position (clamped to the last index).
    size_t find_last_of(char c, size_t position = npos) const;
    // Unsigned byte comparison; equal prefixes compare by length.
    int compare(std::string_view other) const;

    const char* c_str() const { return data(); }
    const char* data() const { return m_Heap != nullptr ? m_Heap : m_Inline; }
    char* data() { return GetMutableData(); }
    size_t size() const { return m_Size; }
    size_t length() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    // 15 inline, the stored capacity for owned heap text, the size for external text.
    size_t capacity() const;
    bool is_external() const { return m_Heap != nullptr && m_Capacity == 0; }
    bool is_inline() const { return m_Heap == nullptr; }

    char operator[](size_t index) const { return data()[index]; }
    char& operator[](size_t index) { return GetMutableData()[index]; }
    char front() const { return data()[0]; }
    char back() const { return data()[m_Size - 1]; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + m_Size; }
    iterator begin() { return GetMutableData(); }
    iterator end() { return GetMutableData() + m_Size; }

    MemoryLabel get_memory_label() const { return static_cast<MemoryLabel>(m_Label); }
    void set_memory_label(MemoryLabel label) { m_Label = label; }

    operator std::string_view() const { return std::string_view(data(), m_Size); }

private:
    void InitEmpty(MemoryLabel label)
    {
        m_Heap = nullptr;
        m_Inline[0] = '\0';
        m_Size = 0;
        m_Label = label;
    }
    void Reallocate(size_t newCapacity);
    void FreeOwnedHeap();
    bool Contains(const char* pointer) const { return pointer >= data() && pointer < data() + m_Size; }

    char* m_Heap;                 // null while the text is inline
    union
    {
        char m_Inline[16];        // inline text and its terminator
        uint64_t m_Capacity;      // heap text: capacity; 0 = external text
    };
    uint64_t m_Size;
    int32_t m_Label;
};

inline bool operator==(const basic_string& a, std::string_view b) { return a.compare(b) == 0; }
inline bool operator==(const basic_string& a, const basic_string& b) { return a.compare(b) == 0; }
inline bool operator==(const basic_string& a, const char* b) { return a.compare(b) == 0; }
inline bool operator<(const basic_string& a, const basic_string& b) { return a.compare(b) < 0; }
basic_string operator+(const basic_string& a, std::string_view b);

using string = basic_string;
}
