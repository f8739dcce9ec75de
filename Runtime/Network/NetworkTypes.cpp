/*
 * Turns a view ID into readable text for log lines, and hands the question of a packet's deciding
 * identifier straight to the kit.
 */
#include "Runtime/Network/NetworkTypes.h"

#include <cstdio>

#include "PlatformLayer/RakNet/KitOwnIdentifiers.h"

core::string NetworkViewID::ToString() const
{
    char buffer[128];
    if (isScene == 1)
        std::snprintf(buffer, sizeof buffer, "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        std::snprintf(buffer, sizeof buffer, "AllocatedID: %u", id);
    return core::string(buffer);
}

uint8_t EffectivePacketIdentifier(const uint8_t* data, uint32_t length) { return RakNet::EffectiveIdentifier(data, length); }
