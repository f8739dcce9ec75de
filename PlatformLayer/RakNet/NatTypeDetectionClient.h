#pragma once
#include "PlatformLayer/RakNet/PluginInterface.h"

namespace RakNet
{
// Asks a detection server, over an open connection, what kind of address
// translation stands between this system and it. The answer arrives as an
// ID_NAT_TYPE_DETECTION_RESULT packet whose byte 1 is the NAT type.
class NatTypeDetectionClient final : public PluginInterface
{
public:
    // False when not attached or not connected to the server.
    bool DetectNATType(const SystemAddress& server);
};
} // namespace RakNet
