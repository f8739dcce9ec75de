/*
 * Holds one static delegate that scripts subscribe to, and invokes it when the engine reports an
 * update. Both accessors replace that field through ExchangeDelegate and the raise loads it
 * atomically, so subscribing and raising can meet on different threads.
 */
#include "Scripts/Engine/RemoteSettings.h"

#include <atomic>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
void RemoteSettings_add_Updated(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(RemoteSettings_add_Updated);
    // The lambda can run again with a newer seen after a lost race, so it must only compute a
    // value and have no side effects.
    ExchangeDelegate(StaticsOf<RemoteSettings_t>().Updated, [value](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); });
}

void RemoteSettings_remove_Updated(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(RemoteSettings_remove_Updated);
    ExchangeDelegate(StaticsOf<RemoteSettings_t>().Updated, [value](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); });
}

void RemoteSettings_CallOnUpdate()
{
    VURDEL_METHOD_FRAME(RemoteSettings_CallOnUpdate);
    // Loaded once into a local: a handler that unsubscribes during the call changes the field, not
    // the list being invoked.
    VurdelObject* handlers = std::atomic_ref<VurdelObject*>(StaticsOf<RemoteSettings_t>().Updated).load();
    if (handlers != nullptr)
        vurdel::InvokeDelegate(handlers, nullptr);
}

VURDEL_CLASS(RemoteSettings_t, "KestuEngine.dll", "public static class KestuEngine.RemoteSettings")
{
    VURDEL_STATIC_FIELD("private static RemoteSettings/UpdatedEventHandler Updated", Updated);
    VURDEL_METHOD("public static void add_Updated(RemoteSettings/UpdatedEventHandler value)", RemoteSettings_add_Updated);
    VURDEL_METHOD("public static void remove_Updated(RemoteSettings/UpdatedEventHandler value)", RemoteSettings_remove_Updated);
    VURDEL_METHOD("internal static void CallOnUpdate()", RemoteSettings_CallOnUpdate);
}

VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.RemoteSettings/UpdatedEventHandler()") {}
}
