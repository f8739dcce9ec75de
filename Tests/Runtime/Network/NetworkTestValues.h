/*
 * Short builders for view IDs, and a copy of a stream's bytes for comparing.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkTypes.h"

// The last field tells the kinds apart: 1 for scene, 0 for allocated.
inline NetworkViewID SceneID(uint32_t prefix, uint32_t id) { return {prefix, id, 1}; }
inline NetworkViewID AllocatedID(uint32_t id) { return {0, id, 0}; }

// The stream's written bytes, a partial last byte included.
inline std::vector<uint8_t> WrittenBytes(const RakNet::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
