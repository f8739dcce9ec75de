/*
 * Lets scripts reach a component's game object, look up its sibling components and send messages
 * by method name. Most calls first resolve self to its game object through
 * GameObjectOfComponentOrThrow, then pass the work to the search or message functions.
 */
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Scripting/Behaviours/ScriptMessages.h"
#include "Runtime/Scripting/Bindings/BindingSupport.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ComponentsOfScriptingType.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"

ScriptingObjectPtr ComponentBindings::get_transform(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(GameObjectOfComponentOrThrow(self).GetTransformComponent());
}

ScriptingObjectPtr ComponentBindings::get_gameObject(ScriptingObjectPtr self)
{
    // Skips the shared helper, so a component without a game object does not raise here; the null
    // pointer goes on to the wrapper lookup.
    return GetOrCreateScriptingWrapper(ScriptingObjectToNativeOrThrow<Kestu::Component>(&self)->GetGameObjectPtr());
}

ScriptingObjectPtr ComponentBindings::GetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* slotEnd)
{
    // Reads the cached pointer directly instead of using the throwing helper, because the slot
    // must be written before anything is raised.
    const Kestu::Component* component = static_cast<const Kestu::Component*>(ScriptingObjectGetCachedPtr(self));
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    ScriptingObjectPtr result = gameObject != nullptr ? GetComponentOfScriptingType(gameObject, type) : nullptr;
    // Only the API's own GetComponent<T> hands a slot; null skips the write.
    if (slotEnd != nullptr)
        reinterpret_cast<ScriptingObjectPtr*>(slotEnd)[-1] = result;
    // Raised only after the slot holds null, so the caller's slot is never left unset. A component
    // that is merely not found returns null without an exception.
    if (gameObject == nullptr)
        RaiseNullReferenceExceptionEmpty();
    return result;
}

ScriptingObjectPtr ComponentBindings::GetComponent(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    GameObject& gameObject = GameObjectOfComponentOrThrow(self);
    // The temporary string lives until the end of the full expression, so the character pointer
    // stays valid for the whole lookup. The message calls below rely on the same rule.
    return GetComponentByName(&gameObject, ScriptingStringRefToString(&type).c_str());
}

void ComponentBindings::GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr searchType, ScriptingObjectPtr resultList)
{
    // Results go into the caller's list, so nothing is returned. The search is not recursive and
    // so stays on this game object, asks for every match rather than one, and takes inactive
    // objects too.
    ComponentSearchRequest request;
    request.gameObject = &GameObjectOfComponentOrThrow(self);
    request.type = searchType;
    request.resultList = resultList;
    request.recursive = false;
    request.single = false;
    request.includeInactive = true;
    request.direction = kComponentSearchChildren;
    request.typedResult = false;
    GetComponentsOfScriptingType(request);
}

// The options travel with the calls; delivery does not depend on them.
void ComponentBindings::SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    // Resolved before the method name is converted, so a detached component raises before any
    // message work starts.
    GameObject& gameObject = GameObjectOfComponentOrThrow(self);
    SendMessageUpwardsFromGameObject(gameObject, ScriptingStringRefToString(&methodName).c_str(), value);
}

void ComponentBindings::SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = GameObjectOfComponentOrThrow(self);
    SendMessageToGameObject(gameObject, ScriptingStringRefToString(&methodName).c_str(), value);
}

void ComponentBindings::BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr parameter, int32_t)
{
    GameObject& gameObject = GameObjectOfComponentOrThrow(self);
    // The parameter is handed on as the managed reference it came as, with no conversion here.
    BroadcastMessageToGameObject(gameObject, ScriptingStringRefToString(&methodName).c_str(), parameter);
}
