#include "Runtime/Network/NetworkTypes.h"

#include <cstdio>

#include "PlatformLayer/RakNet/MessageIdentifiers.h"

core::string NetworkViewID::ToString() const
{
    char buffer[128];
    if (isScene == 1)
        std::snprintf(buffer, sizeof buffer, "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        std::snprintf(buffer, sizeof buffer, "AllocatedID: %u", id);
    return core::string(buffer);
}

uint8_t EffectivePacketIdentifier(const uint8_t* data, uint32_t length)
{
    if (length == 0)
        return 0;
    if (data[0] == RakNet::ID_TIMESTAMP && length >= 10)
        return data[9];
    return data[0];
}
