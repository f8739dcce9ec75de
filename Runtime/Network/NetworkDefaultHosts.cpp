/*
 * Holds the one shared set of default service hosts and fills in a service's IPv4 address by name
 * lookup when none is set.
 */
#include "Runtime/Network/NetworkDefaultHosts.h"

#include "PlatformLayer/RakNet/DomainNameToIP.h"
#include "PlatformLayer/RakNet/SystemAddress.h"
#include "Runtime/Core/Logging/LogAssert.h"

NetworkDefaultHosts& GetNetworkDefaultHosts()
{
    static NetworkDefaultHosts hosts;
    return hosts;
}

void ResolveDefaultHost(RakNet::SystemAddress& address, const char* hostName, const char* errorText)
{
    if (address.binaryAddress != 0)
        return;
    char dotted[64];
    // A failed lookup and a result that the address rejects give the same error.
    if (!RakNet::DomainNameToIP(hostName, dotted, sizeof dotted) || !address.SetBinaryAddress(dotted))
        LogMessageWithLocation(errorText, 0, "", 0, kLogModeError);
}
