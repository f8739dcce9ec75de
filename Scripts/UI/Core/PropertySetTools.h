#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"

// KestuEngine.UI.Collections.PropertySetTools: assign-if-changed, so a
// property setter marks its component dirty only on a real change. Each
// answers whether the stored value changed. Main thread.
namespace KestuEngine::UI
{
// The four channels compared exactly: NaN over NaN is a change.
bool PropertySetTools_AssignColor(Color_t* currentValue, Color_t newValue);

// Values with their own equality (numbers by value).
template <typename T>
bool PropertySetTools_AssignValue(T* currentValue, T newValue)
{
    if (*currentValue == newValue)
        return false;
    *currentValue = newValue;
    return true;
}

// Unchanged when both are none, or when the stored one's Equals accepts the
// new one: a destroyed engine object equals none.
bool PropertySetTools_AssignReference(VurdelObject** currentValue, VurdelObject* newValue);
}
