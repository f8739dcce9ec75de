#include "Scripts/UI/Core/PropertySetTools.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::UI
{
bool PropertySetTools_AssignColor(Color_t* currentValue, Color_t newValue)
{
    const Color_t& current = *currentValue;
    // Exact float comparisons on purpose: any difference, NaN included, is a change.
    if (current.r == newValue.r && current.g == newValue.g && current.b == newValue.b && current.a == newValue.a)
        return false;
    *currentValue = newValue;
    return true;
}

bool PropertySetTools_AssignReference(VurdelObject** currentValue, VurdelObject* newValue)
{
    VurdelObject* current = *currentValue;
    if (current == nullptr && newValue == nullptr)
        return false;
    if (current != nullptr)
    {
        // Object.Equals through the stored object's override, which also
        // sees none (the runtime's shortcut answers false for it).
        static const VurdelMethod* equals = vurdel::FindMethod(vurdel::Corlib().object, "Equals", 1);
        if (reinterpret_cast<bool (*)(VurdelObject*, VurdelObject*)>(VirtualBody(current, equals))(current, newValue))
            return false;
    }
    *currentValue = newValue;
    return true;
}

VURDEL_TYPE("KestuEngine.UI.dll", "internal static class KestuEngine.UI.Collections.PropertySetTools")
{
    VURDEL_METHOD("public static bool AssignColor(ref Color currentValue, Color newValue)", PropertySetTools_AssignColor);
}
}
