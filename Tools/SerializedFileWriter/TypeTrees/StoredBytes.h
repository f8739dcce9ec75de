#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/SwapEndianBytes.h"

// Appending values the way a serialized file stores them: in the file's byte
// order (swap for the other one), without padding.

template <class T>
void AppendValue(std::vector<uint8_t>& bytes, T value, bool swap)
{
    if (swap)
        SwapEndianBytes(value);
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// The text and its zero byte.
inline void AppendText(std::vector<uint8_t>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

inline void AppendBytes(std::vector<uint8_t>& bytes, const void* data, size_t size)
{
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
}

// Zero bytes until the size, counted from origin, is a multiple of 4.
inline void AppendPaddingTo4(std::vector<uint8_t>& bytes, size_t origin)
{
    while ((bytes.size() - origin) % 4 != 0)
        bytes.push_back(0);
}
