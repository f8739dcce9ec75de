/*
 * Builds a Comparison delegate for an element type on first request and keeps it in the caller's
 * slot; once the slot is filled, the other arguments are ignored.
 */
#include "Scripts/UI/Events/ComparisonSort.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

namespace KestuEngine::EventSystems
{
VurdelObject* ComparisonSort_Delegate(vurdel::Ref<VurdelObject>& slot, VurdelClass* elementClass, const VurdelMethod* method)
{
    if (slot == nullptr)
    {
        static VurdelClass* comparison = vurdel_class_from_name(vurdel_get_corlib(), "System", "Comparison`1");
        slot = vurdel::NewDelegate(UI::InflatedClass(comparison, {elementClass}), nullptr, method);
    }
    return slot;
}
}
