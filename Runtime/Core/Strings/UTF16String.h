#pragma once
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

using UTF16Char = uint16_t;

// A UTF-16 text that either owns its buffer (freed under its label) or views
// characters it does not own, such as a script string's. Not terminated.
class UTF16String
{
public:
    explicit UTF16String(MemoryLabel label = kMemUTF16String) : m_Label(label) {}
    // Converted from UTF-8 into an owned buffer; an empty text takes no buffer.
    // Malformed sequences become U+FFFD, one per bad byte.
    explicit UTF16String(const char* utf8, MemoryLabel label = kMemUTF16String);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String() { Free(); }

    // Views the characters without owning them; they must outlive this view.
    void AssignExternal(const UTF16Char* text, int32_t length);

    const UTF16Char* GetText() const { return m_Text; }
    int32_t GetLength() const { return m_Length; }
    bool IsOwned() const { return m_Owned; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    void Free();
    void CopyFrom(const UTF16Char* text, int32_t length);

    UTF16Char* m_Text = nullptr;
    int32_t m_Length = 0;
    bool m_Owned = false;
    MemoryLabel m_Label;
};
