#include "Scripts/Engine/RectTransform.h"

#include <atomic>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
void RectTransform_add_reapplyDrivenProperties(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(RectTransform_add_reapplyDrivenProperties);
    ExchangeDelegate(StaticsOf<RectTransform_t>().reapplyDrivenProperties, [value](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); });
}
void RectTransform_remove_reapplyDrivenProperties(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(RectTransform_remove_reapplyDrivenProperties);
    ExchangeDelegate(StaticsOf<RectTransform_t>().reapplyDrivenProperties, [value](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); });
}
void RectTransform_SendReapplyDrivenProperties(RectTransform_t* driven)
{
    VURDEL_METHOD_FRAME(RectTransform_SendReapplyDrivenProperties);
    VurdelObject* handlers = std::atomic_ref<VurdelObject*>(StaticsOf<RectTransform_t>().reapplyDrivenProperties).load();
    if (handlers == nullptr)
        return;
    void* arguments[] = {driven};
    vurdel::InvokeDelegate(handlers, arguments);
}

VURDEL_CLASS(RectTransform_t, "KestuEngine.dll", "public sealed class KestuEngine.RectTransform : Transform")
{
    VURDEL_STATIC_FIELD("private static RectTransform/ReapplyDrivenProperties reapplyDrivenProperties", reapplyDrivenProperties);
    VURDEL_METHOD("public static void add_reapplyDrivenProperties(RectTransform/ReapplyDrivenProperties value)", RectTransform_add_reapplyDrivenProperties);
    VURDEL_METHOD("public static void remove_reapplyDrivenProperties(RectTransform/ReapplyDrivenProperties value)",
                  RectTransform_remove_reapplyDrivenProperties);
    VURDEL_METHOD("internal static void SendReapplyDrivenProperties(RectTransform driven)", RectTransform_SendReapplyDrivenProperties);
}

VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.RectTransform/ReapplyDrivenProperties(RectTransform driven)") {}
}
