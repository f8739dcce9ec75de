#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/ScriptingObjects.h"

void CoroutineBindings::ReleaseCoroutine(ScriptingObjectPtr self)
{
    // The record itself decides what a null pointer means.
    Coroutine::ReleaseCoroutine(static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(self)));
}
