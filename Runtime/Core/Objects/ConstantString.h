#pragma once
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/CommonStrings.h"

// A one-pointer handle to immutable text. The text is either one of the
// built-in common strings (never counted, never freed) or heap text shared by
// an atomic reference count: the pointer then lies 8 bytes past a block of
// {int32 count, int32 memory label, text, NUL}. A new handle holds the
// built-in empty text.
//
// Threads: the count is changed atomically with full barriers, so handles
// sharing one text may live on different threads; a single handle is owned
// by one thread at a time.
class ConstantString
{
public:
    ConstantString() : m_Text(GetCommonStringEmpty()) {}
    ConstantString(const char* text, MemoryLabel label) : m_Text(GetCommonStringEmpty()) { Assign(text, label); }
    ConstantString(const ConstantString& other) : m_Text(GetCommonStringEmpty()) { CopyFrom(other); }
    ConstantString& operator=(const ConstantString& other)
    {
        CopyAssign(other);
        return *this;
    }
    // Leaves the handle null: only the destructor does.
    ~ConstantString() { Release(); }

    // A text equal to a common string points into the block; any other is
    // copied once under the label.
    void Assign(const char* text, MemoryLabel label);
    void CopyFrom(const ConstantString& other);
    void CopyAssign(const ConstantString& other) { CopyFrom(other); }
    void SetEmpty();

    const char* c_str() const { return m_Text; }
    bool empty() const { return m_Text[0] == '\0'; }
    bool IsHeapText() const { return m_Text != nullptr && !IsInCommonStringBlock(m_Text); }
    // Heap text only: the label it was allocated under, and its share count.
    MemoryLabel GetHeapLabel() const;
    int32_t GetHeapReferenceCount() const;

    bool operator==(const char* text) const;

private:
    void Release();

    const char* m_Text;
};
