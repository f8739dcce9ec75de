#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Utilities/CRC32.h"

namespace gaitrix
{
// The ID of a name in animation data (parameters, states, layers, values,
// binding paths, human curves): the CRC-32 of its bytes, without the
// terminating zero.
inline uint32_t ComputeNameID(const char* text, size_t length) { return CRC32Finish(CRC32Update(CRC32Begin(), text, length)); }
inline uint32_t ComputeNameID(const char* text) { return ComputeNameID(text, std::strlen(text)); }
} // namespace gaitrix
