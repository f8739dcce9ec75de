/*
 * Implements the script calls on game objects: component search and creation, layer, active state,
 * tags, messages and lookup by name or tag. An instance call typically turns the script object
 * into its native GameObject first, raising when there is none, then runs the engine function and
 * wraps what comes back. Component searches are described by a request record that one shared
 * search function answers, except for the fast path, which has its own. Tag calls go through a
 * lookup from name to number, where a negative number means no such tag.
 */
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Behaviours/ScriptMessages.h"
#include "Runtime/Scripting/Bindings/BindingSupport.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ComponentsOfScriptingType.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Takes the caller's variable by reference because the conversion wants its address. A self
// without a native GameObject raises here, so callers use the result unchecked.
GameObject& SelfGameObject(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<GameObject>(&self);
}

// Fills the request for the calls that want one component. They differ only in whether the search
// leaves the object itself, in which direction, and whether inactive objects count.
ScriptingObjectPtr SingleComponent(GameObject& gameObject, ScriptingSystemTypeObjectPtr type, bool recursive, bool includeInactive,
                                   int32_t direction)
{
    ComponentSearchRequest request;
    request.gameObject = &gameObject;
    request.type = type;
    request.recursive = recursive;
    request.single = true;
    request.includeInactive = includeInactive;
    request.direction = direction;
    request.typedResult = true;
    return GetComponentsOfScriptingType(request);
}

// The word before `slotEnd` is the caller's pointer-sized result slot.
void StoreFastPathResult(void* slotEnd, ScriptingObjectPtr result)
{
    if (slotEnd != nullptr)
        reinterpret_cast<ScriptingObjectPtr*>(slotEnd)[-1] = result;
}

// The object model's add-component-by-type for a managed type.
Kestu::Component* AddComponentOfManagedType(GameObject& gameObject, ScriptingSystemTypeObjectPtr componentType)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(componentType);
    if (klass == nullptr)
        RaiseNullReferenceException("(null)");
    // The native type that stands behind the managed class; null when the class has none.
    const TypeRecord* native = NativeTypeForScriptingClass(klass);
    // The native type alone does not settle this: a script class derived from VurdelBehaviour can
    // have the same native type. Comparing the class as well refuses just the base class and lets
    // its subclasses through.
    if (native == &NativeType::VurdelBehaviour && klass == ScriptingClassForNativeType(NativeType::VurdelBehaviour))
    {
        ErrorStringObject("AddComponent with VurdelBehaviour is not allowed. Create a class that derives from VurdelBehaviour and add it instead.",
                          gameObject.GetInstanceID());
        return nullptr;
    }
    // Catches both a class with no native type and one whose native type is not a component, such
    // as GameObject itself. Either way the caller gets null and a warning, not an exception.
    if (native == nullptr || !native->IsDerivedFrom(&NativeType::Component))
    {
        WarningStringObject(Format("AddComponent asking for \"%s\" which is not a Kestu engine type.", ScriptingClassGetName(klass)),
                            gameObject.GetInstanceID());
        return nullptr;
    }
    // The managed class is passed on only for script behaviours, where the native type does not
    // say which script to run. For a built-in component the native type is enough, so null goes
    // along.
    return AddComponent(gameObject, native, native->IsDerivedFrom(&NativeType::VurdelBehaviour) ? klass : nullptr);
}
}

ScriptingObjectPtr GameObjectBindings::GetComponent(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type)
{
    return SingleComponent(SelfGameObject(self), type, false, true, kComponentSearchChildren);
}

// Returns the result twice, as the return value and in the caller's slot just below slotEnd. With
// 8-byte pointers and slotEnd at 0x1008, the result is written at 0x1000. A null slotEnd skips the
// write.
ScriptingObjectPtr GameObjectBindings::GetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* slotEnd)
{
    GameObject* gameObject = static_cast<GameObject*>(ScriptingObjectGetCachedPtr(self));
    if (gameObject == nullptr)
    {
        // Written before the raise, which leaves the function, so the slot holds null and not
        // whatever was there before.
        StoreFastPathResult(slotEnd, nullptr);
        RaiseNullReferenceExceptionEmpty();
    }
    ScriptingObjectPtr result = GetComponentOfScriptingType(gameObject, type);
    StoreFastPathResult(slotEnd, result);
    return result;
}

ScriptingObjectPtr GameObjectBindings::GetComponentInChildren(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, bool includeInactive)
{
    return SingleComponent(SelfGameObject(self), type, true, includeInactive, kComponentSearchChildren);
}

// Scripts have no say about inactive objects in this search: the flag is fixed to false, while
// GetComponent fixes it to true.
ScriptingObjectPtr GameObjectBindings::GetComponentInParent(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type)
{
    return SingleComponent(SelfGameObject(self), type, true, false, kComponentSearchParents);
}

// The general search for several components. The optional list and the array type flag travel in
// the request, and the shared search decides from them how the results are delivered.
ScriptingObjectPtr GameObjectBindings::GetComponentsInternal(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type,
                                                             bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive,
                                                             bool reverse, ScriptingObjectPtr resultList)
{
    ComponentSearchRequest request;
    request.gameObject = &SelfGameObject(self);
    request.type = type;
    request.resultList = resultList;
    request.recursive = recursive;
    request.single = false;
    request.includeInactive = includeInactive;
    // Reverse turns the search towards the parents; otherwise it goes down through the children.
    // The direction matters together with the recursive flag.
    request.direction = reverse ? kComponentSearchParents : kComponentSearchChildren;
    request.typedResult = useSearchTypeAsArrayReturnType;
    return GetComponentsOfScriptingType(request);
}

ScriptingObjectPtr GameObjectBindings::get_transform(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(SelfGameObject(self).GetTransformComponent());
}

int32_t GameObjectBindings::get_layer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(SelfGameObject(self).GetLayer());
}

void GameObjectBindings::set_layer(ScriptingObjectPtr self, int32_t layer)
{
    GameObject_set_layer(SelfGameObject(self), layer);
}

void GameObjectBindings::SetActive(ScriptingObjectPtr self, bool value)
{
    GameObject_SetActive(SelfGameObject(self), value);
}

bool GameObjectBindings::get_activeSelf(ScriptingObjectPtr self)
{
    return SelfGameObject(self).IsSelfActive();
}

bool GameObjectBindings::get_activeInHierarchy(ScriptingObjectPtr self)
{
    return SelfGameObject(self).IsActive();
}

ScriptingStringPtr GameObjectBindings::get_tag(ScriptingObjectPtr self)
{
    const GameObject& gameObject = SelfGameObject(self);
    const TagManager* tags = GetTagManagerPtr();
    // A missing tag manager and a tag number without a name raise the same error, so a script
    // never receives an empty tag name.
    if (tags == nullptr)
        RaiseKestuException("GameObject has undefined tag!");
    const core::string& name = tags->TagToString(gameObject.GetTag());
    if (name.empty())
        RaiseKestuException("GameObject has undefined tag!");
    return ScriptingStringNew(name.c_str());
}

void GameObjectBindings::set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& gameObject = SelfGameObject(self);
    const int32_t value = StringToTagLogging(tag, &gameObject);
    // An unknown tag leaves the object's tag as it was. The test has to come before the narrowing
    // cast, which would turn -1 into 65535 and store that as a tag.
    if (value >= 0)
        GameObject_set_tag(gameObject, static_cast<uint16_t>(value));
}

bool GameObjectBindings::CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    const GameObject& gameObject = SelfGameObject(self);
    const int32_t value = StringToTagLogging(tag, &gameObject);
    // An unknown tag compares as false. The sign is tested first because -1 cast to unsigned is
    // 4294967295, a value that must not take part in the comparison.
    return value >= 0 && gameObject.GetTag() == static_cast<uint32_t>(value);
}

ScriptingArrayPtr GameObjectBindings::FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    // This lookup raises for an unknown tag instead of logging it, so no negative number is
    // handled below.
    const int32_t value = StringToTagRaising(tag);
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag(static_cast<uint16_t>(value), found);
    // The wrapper array is built from Object pointers, and an array of GameObject pointers cannot
    // stand in for one, so each pointer is converted into a second temporary list.
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (GameObject* gameObject : found)
        objects.push_back(gameObject);
    return NewWrapperArray(ScriptingClassForNativeType(NativeType::GameObject), objects.data(), objects.size());
}

void GameObjectBindings::SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = SelfGameObject(self);
    // Delivery does not depend on the options.
    SendMessageToGameObject(gameObject, ScriptingStringRefToString(&methodName).c_str(), value);
}

ScriptingObjectPtr GameObjectBindings::Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr componentType)
{
    return GetOrCreateScriptingWrapper(AddComponentOfManagedType(SelfGameObject(self), componentType));
}

void GameObjectBindings::Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    const core::string text = ScriptingStringRefToString(&name);
    // A null name is passed on as null and not as the converted text, which keeps it distinct from
    // an empty name. The text is a local that lives until the call has returned.
    GameObject* gameObject = GameObject_Internal_CreateGameObject(name != nullptr ? text.c_str() : nullptr);
    // Binding needs both sides: the script object that is being constructed and the native object
    // made for it.
    if (gameObject != nullptr && self != nullptr)
        BindScriptingWrapper(self, gameObject);
}

ScriptingObjectPtr GameObjectBindings::Find(ScriptingStringPtr name)
{
    const core::string path = ScriptingStringRefToString(&name);
    Transform* transform = FindTransformWithPath(path.c_str());
    // The path search yields a transform, while scripts expect the game object that owns it. No
    // match returns null without raising.
    return transform != nullptr ? GetOrCreateScriptingWrapper(transform->GetGameObjectPtr()) : nullptr;
}
