/*
 * Shared steps for bindings that turn native types and objects into managed ones, or reach a
 * component's game object.
 */
#include "Runtime/Scripting/Bindings/BindingSupport.h"

#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"

ScriptingClassPtr ScriptingClassForNativeType(const TypeRecord& type)
{
    // Without a scripting manager there is no class to find, and the null result makes
    // NewWrapperArray return null as well.
    const ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetClassForTypeIndex(type.runtimeTypeIndex) : nullptr;
}

ScriptingArrayPtr NewWrapperArray(ScriptingClassPtr elementClass, Object* const* objects, size_t count)
{
    if (elementClass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, count);
    // The null test covers a failed allocation, which is returned as null. A count of 0 skips the
    // loop and gives an empty array.
    for (size_t i = 0; array != nullptr && i < count; ++i)
        ScriptingArraySetReference(array, i, GetOrCreateScriptingWrapper(objects[i]));
    return array;
}

GameObject& GameObjectOfComponentOrThrow(ScriptingObjectPtr self)
{
    Kestu::Component* component = ScriptingObjectToNativeOrThrow<Kestu::Component>(&self);
    GameObject* gameObject = component->GetGameObjectPtr();
    // Self is valid here, so this case gets its own message instead of a null reference.
    if (gameObject == nullptr)
        RaiseKestuException("The component is not attached to any game object!");
    return *gameObject;
}
