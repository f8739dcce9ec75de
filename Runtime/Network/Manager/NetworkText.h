#pragma once
#include <cstdint>
#include <string>

namespace RakNet
{
struct RakNetGUID;
struct SystemAddress;
}
class MessageIdentifier;

// An address as the log shows it: dotted, with "|port" unless withPort is false.
std::string AddressText(const RakNet::SystemAddress& address, bool withPort = true);
std::string GUIDText(const RakNet::RakNetGUID& guid);

// A connection message with an int parameter to every active game object.
void SendNetworkMessageToScripts(const MessageIdentifier& message, int32_t value);
