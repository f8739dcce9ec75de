#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// The layout of a block cut from a larger system block for its alignment:
// pad bytes (0xAA, their count in the last four when there are any), then
// an 8-byte header (size << 1 | padded), then the user's bytes. The system
// block must be size + alignment + 7 bytes. Shared by the default heap and
// the heap allocator's large blocks.
namespace paddedblock
{
constexpr size_t kHeaderSize = 8;
constexpr uint8_t kPadByte = 0xAA;

inline size_t PaddingFor(uintptr_t rawAddress, size_t alignment) { return (alignment - 1) & (0 - rawAddress - kHeaderSize); }

inline uint64_t HeaderOf(const void* user)
{
    uint64_t header;
    std::memcpy(&header, static_cast<const uint8_t*>(user) - kHeaderSize, sizeof(header));
    return header;
}

inline size_t SizeOf(const void* user) { return static_cast<size_t>(HeaderOf(user) >> 1); }

inline size_t PaddingOf(const void* user)
{
    if ((HeaderOf(user) & 1) == 0)
        return 0;
    uint32_t padding;
    std::memcpy(&padding, static_cast<const uint8_t*>(user) - kHeaderSize - sizeof(padding), sizeof(padding));
    return padding;
}

inline void* RawOf(void* user) { return static_cast<uint8_t*>(user) - PaddingOf(user) - kHeaderSize; }

// Lays out pad and header in the system block; answers the user pointer.
inline void* Write(void* raw, size_t size, size_t alignment)
{
    uint8_t* bytes = static_cast<uint8_t*>(raw);
    const size_t padding = PaddingFor(reinterpret_cast<uintptr_t>(raw), alignment);
    if (padding != 0)
    {
        std::memset(bytes, kPadByte, padding);
        const uint32_t stored = static_cast<uint32_t>(padding);
        std::memcpy(bytes + padding - sizeof(stored), &stored, sizeof(stored));
    }
    const uint64_t header = (static_cast<uint64_t>(size) << 1) | (padding != 0 ? 1 : 0);
    std::memcpy(bytes + padding, &header, sizeof(header));
    return bytes + padding + kHeaderSize;
}
}
