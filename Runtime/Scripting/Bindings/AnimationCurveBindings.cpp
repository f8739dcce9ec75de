/*
 * Gives a managed curve object its native curve and frees it again. The managed object's cached
 * pointer is the owning link: Init stores a new curve there and Cleanup clears and deletes it.
 */
#include <algorithm>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"

// Four floats of 4 bytes each make 16; another size would break reading the managed array in
// place.
static_assert(sizeof(Keyframe) == 16, "scripts pass keys as four floats");

void AnimationCurveBindings::Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    ThrowIfNullWithNullText(self);
    // A second Init on one object replaces the first curve.
    Cleanup(self);
    AnimationCurve* curve = new AnimationCurve(kMemDynamicArray);
    // Stored before the keys are checked, so when the check raises, the empty curve is still owned
    // and Cleanup can free it.
    ScriptingObjectSetCachedPtr(self, curve);
    const uint32_t count = ScriptingArrayLength(keys);
    if (count == 0)
        return;
    // The array must hold keys: anything else would be read as keys.
    if (ScriptingArrayElementSizeOfClass(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(keys))) != static_cast<int32_t>(sizeof(Keyframe)))
        RaiseArgumentException("The keys must be an array of Keyframe.");
    const Keyframe* first = static_cast<const Keyframe*>(ScriptingArrayElementAddress(keys, 0, sizeof(Keyframe)));
    dynamic_array<Keyframe> sorted(kMemTempAlloc);
    // Sorting a copy leaves the script's array in its own order: times 2, 0, 1 reach the curve as
    // 0, 1, 2.
    sorted.assign(first, first + count);
    std::sort(sorted.begin(), sorted.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Assign also invalidates the evaluation caches.
    curve->Assign(sorted.begin(), sorted.end());
}

void AnimationCurveBindings::Cleanup(ScriptingObjectPtr self)
{
    AnimationCurve* curve = static_cast<AnimationCurve*>(ScriptingObjectGetCachedPtr(self));
    if (curve == nullptr)
        return;
    // With the pointer cleared, a second Cleanup finds null and returns.
    ScriptingObjectSetCachedPtr(self, nullptr);
    delete curve;
}
