#include "Runtime/Network/FacilitatorSwitch.h"
#include "Runtime/Network/LocalAddressProbe.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Scripting/Bindings/Networking/NetworkingBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
ScriptingStringPtr NewScriptingString(const core::string& text)
{
    return ScriptingStringNewWithLength(text.c_str(), text.size());
}
} // namespace

namespace NetworkPlayerBindings
{
ScriptingStringPtr Internal_GetIPAddress(int32_t index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewScriptingString(manager != nullptr ? manager->GetPlayerAddress(index) : core::string());
}

int32_t Internal_GetPort(int32_t index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerPort(index) : 0;
}

ScriptingStringPtr Internal_GetGUID(int32_t index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewScriptingString(manager != nullptr ? manager->GetPlayerGUID(index) : core::string("0"));
}

ScriptingStringPtr Internal_GetExternalIP()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewScriptingString(manager != nullptr ? manager->GetExternalIP() : core::string());
}

int32_t Internal_GetExternalPort()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}

ScriptingStringPtr Internal_GetLocalIP()
{
    return NewScriptingString(GetLocalIP());
}

int32_t Internal_GetLocalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? GetNetworkLocalPort(&manager->GetPeer()) : 0;
}

int32_t Internal_GetPlayerIndex()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerID() : kNoPlayer;
}

ScriptingStringPtr Internal_GetLocalGUID()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewScriptingString(manager != nullptr ? manager->GetLocalGUID() : core::string());
}
}
