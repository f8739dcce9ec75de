#pragma once
#include "Runtime/Core/Strings/String.h"

namespace RakNet
{
struct SystemAddress;
}

// The outside services of legacy networking. Their hosts are deployment
// configuration: empty until the game sets them, so nothing outside this
// machine is contacted unless asked for. The ports are the services' own.
struct NetworkDefaultHosts
{
    static constexpr unsigned short kMasterServerPort = 23466;
    static constexpr unsigned short kFacilitatorPort = 50005;
    static constexpr unsigned short kProxyPort = 10746;
    static constexpr unsigned short kTesterPort = 10737;

    core::string masterServerHost;
    core::string facilitatorHost;
    core::string proxyHost;
    core::string testerHost;
};

NetworkDefaultHosts& GetNetworkDefaultHosts();

// When the address's IPv4 part is 0, resolves hostName into it (the port
// stays); a failure is logged as an error with errorText. An address already
// set wins over the default host and is left alone. Blocks while resolving.
void ResolveDefaultHost(RakNet::SystemAddress& address, const char* hostName, const char* errorText);
