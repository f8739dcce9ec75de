#pragma once
// Stand-in: the 32-bit text hash of the class-name map and the common-string
// buckets. Both want the published FNV-1a; it comes with the engine's hash
// functions (Runtime/Core/Hash/), and until they exist this one function
// answers instead. The value never leaves the process, so the swap changes no
// data.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

inline uint32_t HashText32(const char* text, size_t length)
{
    const size_t value = std::hash<std::string_view>()(std::string_view(text, length));
    return static_cast<uint32_t>(value ^ (value >> 32));
}
