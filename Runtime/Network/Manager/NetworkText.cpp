/*
 * Formats RakNet addresses and GUIDs through a fixed stack buffer, and wraps an int as message
 * data for active game objects.
 */
#include "Runtime/Network/Manager/NetworkText.h"

#include "PlatformLayer/RakNet/SystemAddress.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeTypes.h"

std::string AddressText(const RakNet::SystemAddress& address, bool withPort)
{
    char text[32];
    address.ToString(withPort, text, sizeof text);
    // Builds a std::string from the buffer, so the text outlives this call.
    return text;
}

std::string GUIDText(const RakNet::RakNetGUID& guid)
{
    char text[32];
    guid.ToString(text, sizeof text);
    return text;
}

void SendNetworkMessageToScripts(const MessageIdentifier& message, int32_t value)
{
    SendMessageToAllActiveGameObjects(message, MessageData(&NativeType::Int, value));
}
