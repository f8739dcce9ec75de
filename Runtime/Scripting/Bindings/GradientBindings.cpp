/*
 * Gives a script gradient a heap-allocated Gradient through its cached pointer: Init frees an
 * earlier one before storing the new, and Cleanup clears the pointer before deleting, so repeating
 * it does nothing.
 */
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"

void GradientBindings::Init(ScriptingObjectPtr self)
{
    ThrowIfNullWithNullText(self);
    Cleanup(self);
    ScriptingObjectSetCachedPtr(self, new Gradient());
}

void GradientBindings::Cleanup(ScriptingObjectPtr self)
{
    Gradient* gradient = static_cast<Gradient*>(ScriptingObjectGetCachedPtr(self));
    if (gradient == nullptr)
        return;
    ScriptingObjectSetCachedPtr(self, nullptr);
    delete gradient;
}
