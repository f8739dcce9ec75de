/*
 * Creates the native carrier of a ScriptableObject, has the script assignment calls bind a managed
 * instance to it, and then resets and awakes it. The creation paths differ in how they find the
 * class and what they check beforehand; the carrier and the Awaken step are shared. Script code
 * run along the way may destroy the carrier, so its instance ID is taken first and work goes on
 * only while that ID still resolves to the same pointer. The unload pass goes by ID too and leaves
 * the choice of callbacks to the behaviour.
 */
#include "Runtime/Scripting/Behaviours/ScriptableObjects.h"

#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Behaviours/ScriptLookup.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
VurdelBehaviour* NewScriptableObjectCarrier()
{
    return static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone, kMemBaseObject));
}

// Reset and awake as a made object; the managed instance it ends with.
ScriptingObjectPtr Awaken(VurdelBehaviour& behaviour)
{
    // Read while the object is certainly alive. The later tests compare addresses only and never
    // look into the object, so they hold even after a script has destroyed it.
    const InstanceID id = behaviour.GetInstanceID();
    behaviour.Reset();
    behaviour.ResetFromContext();
    if (Object::IDToPointer(id) != &behaviour)
        return nullptr;
    behaviour.AwakeAfterLoad(kAwakeCreated);
    // Null when Awake or OnEnable destroyed the object, so a caller never gets an instance whose
    // carrier is gone.
    return Object::IDToPointer(id) == &behaviour ? behaviour.GetInstance() : nullptr;
}

void LogCreationError(const core::string& message)
{
    LogMessageWithLocation(message, 0, "", 0, kLogModeError, 0);
}
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type, bool awake)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    // Tested before the carrier is made, so an unknown class leaves no native object behind.
    if (klass == nullptr)
        return nullptr;
    VurdelBehaviour* behaviour = NewScriptableObjectCarrier();
    if (behaviour == nullptr)
        return nullptr;
    const InstanceID id = behaviour->GetInstanceID();
    behaviour->SetScriptByClass(klass);
    if (Object::IDToPointer(id) != behaviour)
        return nullptr;
    // Without `awake` the instance goes back bound, but neither reset nor awakened by this call.
    return awake ? Awaken(*behaviour) : behaviour->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* name)
{
    // All three checks come before the carrier is made, so a refused name costs one logged error
    // and no object.
    VurdelScript* script = FindScriptByName(name);
    if (script == nullptr)
    {
        LogCreationError(Format("Instance of %s couldn't be created because there is no script with that name.", name));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        LogCreationError(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name));
        return nullptr;
    }
    if (script->GetScriptClass() == nullptr)
    {
        LogCreationError(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", name));
        return nullptr;
    }
    VurdelBehaviour* behaviour = NewScriptableObjectCarrier();
    if (behaviour == nullptr)
        return nullptr;
    const InstanceID id = behaviour->GetInstanceID();
    behaviour->SetScript(script->GetInstanceID());
    if (Object::IDToPointer(id) != behaviour)
        return nullptr;
    return Awaken(*behaviour);
}

void CreateScriptableObjectForNew(ScriptingObjectPtr instance)
{
    if (instance == nullptr || ScriptingObjectGetCachedPtr(instance) != nullptr)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
    const char* namespaze = ScriptingClassGetNamespace(klass);
    const bool hasNamespace = namespaze != nullptr && namespaze[0] != '\0';
    const char* name = ScriptingClassGetName(klass);
    // The namespace appears in the first name only: class Item in namespace Game gives "Game.Item
    // must be ... instead of new Item."; without a namespace both prefix strings are empty.
    LogMessageWithLocation(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                                  hasNamespace ? namespaze : "", hasNamespace ? "." : "", name, name),
                           0, "", 0, kLogModeWarning, 0);
    VurdelBehaviour* behaviour = NewScriptableObjectCarrier();
    if (behaviour == nullptr)
        return;
    const InstanceID id = behaviour->GetInstanceID();
    behaviour->SetScriptByClass(klass, instance);
    if (Object::IDToPointer(id) == behaviour)
        Awaken(*behaviour);
}

void DisableScriptableObjectsBeforeUnload()
{
    dynamic_array<InstanceID> behaviours(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::VurdelBehaviour, behaviours);
    // By ID: a script's OnDisable may destroy other objects.
    for (InstanceID id : behaviours)
    {
        Object* object = Object::IDToPointer(id);
        VurdelBehaviour* behaviour = object != nullptr ? static_cast<VurdelBehaviour*>(object) : nullptr;
        // Components are left out here because RemoveFromManager makes their OnDisable call. The
        // result can be ignored: the next round looks up its own ID and does not touch this object
        // again.
        if (behaviour != nullptr && behaviour->GetGameObjectPtr() == nullptr)
            behaviour->WillUnloadScriptableObject();
    }
}
