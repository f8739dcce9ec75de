#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/Manager/NetworkView.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Scripting/Bindings/Networking/NetworkingBindings.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace NetworkViewIDBindings
{
void INTERNAL_get_unassigned(NetworkViewID* value)
{
    *value = NetworkViewID::Unassigned();
}

bool INTERNAL_CALL_Internal_IsMine(const NetworkViewID* value)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsViewIDMine(*value);
}

void INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* value, int32_t* player)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    *player = manager != nullptr ? manager->GetViewIDOwner(*value) : kNoPlayer;
}

ScriptingStringPtr INTERNAL_CALL_Internal_GetString(const NetworkViewID* value)
{
    const core::string text = value->ToString();
    return ScriptingStringNewWithLength(text.c_str(), text.size());
}

bool INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs, const NetworkViewID* rhs)
{
    return *lhs == *rhs;
}
}

namespace NetworkViewBindings
{
ScriptingObjectPtr INTERNAL_CALL_Find(const NetworkViewID* viewID)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? GetOrCreateScriptingWrapper(manager->FindView(*viewID)) : nullptr;
}
}

namespace NetworkMessageInfoBindings
{
ScriptingObjectPtr NullNetworkView()
{
    return nullptr;
}
}
