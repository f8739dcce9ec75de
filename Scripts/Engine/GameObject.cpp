/*
 * Backs the managed GameObject and Component classes, handing creation, component lookup, tags,
 * activity and messages to the engine's object model. Many Component functions first fetch the
 * owning game object and then run the GameObject version, so lookups and tags behave the same from
 * either side. Transform access, lookup by name, list filling and messages go to the engine with
 * the component itself. The array searches share one general engine call and differ in the flags
 * they pass. No state is kept here.
 */
#include "Scripts/Engine/GameObject.h"

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
namespace
{
// The managed object already exists when this runs. The engine receives it as self and returns
// nothing, so the constructors have no result to store.
void Internal_CreateGameObject(GameObject_t* self, VurdelString* name)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::Internal_CreateGameObject(KestuEngine.GameObject,System.String)")(self, name);
}
// The cast is unchecked and relies on the engine call returning a Component or null, as its
// managed signature declares. A null result passes through the cast as null.
Component_t* Internal_AddComponentWithType(GameObject_t* self, VurdelReflectionType* componentType)
{
    return static_cast<Component_t*>(
        KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::Internal_AddComponentWithType(System.Type)")(self, componentType));
}

// The component's game object for a forward to it: none raises before
// anything else happens.
GameObject_t* OwnGameObject(Component_t* self) { return static_cast<GameObject_t*>(vurdel::CheckNotNull(Component_get_gameObject(self))); }

// This and the next two functions serve the managed overloads that have no includeInactive
// parameter. Each passes false, which leaves inactive objects out. They exist because the class
// block binds one function to one signature, and a C++ default argument would not be visible
// there.
Component_t* Component_GetComponentInChildrenActive(Component_t* self, VurdelReflectionType* type)
{
    return Component_GetComponentInChildren(self, type, false);
}
VurdelArray* Component_CollectComponentsInChildrenActive(Component_t* self, VurdelReflectionType* type)
{
    return Component_CollectComponentsInChildren(self, type, false);
}
VurdelArray* Component_CollectComponentsInParentActive(Component_t* self, VurdelReflectionType* type)
{
    return Component_CollectComponentsInParent(self, type, false);
}
}

void GameObject_ctor(GameObject_t* self, VurdelString* name)
{
    Internal_CreateGameObject(self, name);
}

// Creates the game object, then adds the listed component types in array order. An empty array
// leaves just what the engine creates for the name. A type listed twice is requested twice, and
// what a duplicate leads to is left to the engine.
void GameObject_ctorComponents(GameObject_t* self, VurdelString* name, VurdelArray* components)
{
    VURDEL_METHOD_FRAME(GameObject_ctorComponents);
    // Comes before the loop because AddComponent needs a game object that the engine already
    // knows.
    Internal_CreateGameObject(self, name);
    // A null array raises NullReferenceException here instead of being read in the loop condition.
    // By this point the game object has been created.
    vurdel::CheckNotNull(components);
    // Each result is dropped.
    for (uintptr_t i = 0; i < components->maxLength; ++i)
        GameObject_AddComponent(self, vurdel::ArrayAt<VurdelReflectionType*>(components, static_cast<intptr_t>(i)));
}

// The public entry for adding by type. The internal function it calls is also registered under its
// own managed name, so the two stay separate.
Component_t* GameObject_AddComponent(GameObject_t* self, VurdelReflectionType* componentType)
{
    return Internal_AddComponentWithType(self, componentType);
}

// The type is passed on as a reflection object and the engine does the matching. The static_cast
// does no runtime check of its own.
Component_t* GameObject_GetComponent(GameObject_t* self, VurdelReflectionType* type)
{
    return static_cast<Component_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::GetComponent(System.Type)")(self, type));
}
// includeInactive goes straight to the engine. The Component overloads without that parameter
// arrive here with false.
Component_t* GameObject_GetComponentInChildren(GameObject_t* self, VurdelReflectionType* type, bool includeInactive)
{
    return static_cast<Component_t*>(KESTU_ICALL(ObjectModelInternalCalls,
                                                 "KestuEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)")(self, type, includeInactive));
}
// Has no includeInactive parameter, unlike CollectComponentsInParent, so the caller cannot choose
// how inactive objects are treated.
Component_t* GameObject_GetComponentInParent(GameObject_t* self, VurdelReflectionType* type)
{
    return static_cast<Component_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::GetComponentInParent(System.Type)")(self, type));
}
// The general search behind the three array functions below. Its flags decide the array's element
// type, whether to go beyond this object, whether inactive ones count and which way to walk. With
// a null resultList the answer is the returned object. The return type is plain object, so each
// caller casts it to an array.
VurdelObject* GameObject_GetComponentsInternal(GameObject_t* self, VurdelReflectionType* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                               bool includeInactive, bool reverse, VurdelObject* resultList)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,"
                                                 "System.Boolean,System.Boolean,System.Object)")(
        self, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, resultList);
}
// Returns nothing: the pointer travels to the engine unchanged as an IntPtr, and the caller has to
// keep the memory behind it valid during the call.
void GameObject_GetComponentFastPath(GameObject_t* self, VurdelReflectionType* type, void* oneFurtherThanResultValue)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(self, type,
                                                                                                                      oneFurtherThanResultValue);
}

// Searches this object alone, since recursive is false. includeInactive is true, so the components
// of an inactive game object are still listed. useSearchTypeAsArrayReturnType is false in all
// three searches, in line with the cast to an array of Component.
VurdelArray* GameObject_GetComponents(GameObject_t* self, VurdelReflectionType* type)
{
    return CastToArrayOf<Component_t>(GameObject_GetComponentsInternal(self, type, false, false, true, false, nullptr));
}
// Differs from GetComponents in being recursive and in letting the caller decide about inactive
// objects. reverse stays false, which is the downward direction.
VurdelArray* GameObject_CollectComponentsInChildren(GameObject_t* self, VurdelReflectionType* type, bool includeInactive)
{
    return CastToArrayOf<Component_t>(GameObject_GetComponentsInternal(self, type, false, true, includeInactive, false, nullptr));
}
// Same flags as the search in children except for reverse. For example, includeInactive = false
// gives (false, true, false, true) here and (false, true, false, false) there. Swapping the last
// two would turn an upward search into a different one without any compile error, as they are all
// bool.
VurdelArray* GameObject_CollectComponentsInParent(GameObject_t* self, VurdelReflectionType* type, bool includeInactive)
{
    return CastToArrayOf<Component_t>(GameObject_GetComponentsInternal(self, type, false, true, includeInactive, true, nullptr));
}

// Asks the engine on each call; nothing is cached here, so a script that needs the transform often
// can save calls by keeping it.
Transform_t* GameObject_get_transform(GameObject_t* self)
{
    return static_cast<Transform_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::get_transform()")(self));
}
int32_t GameObject_get_layer(GameObject_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::get_layer()")(self); }
// The value is not range-checked here; it reaches the engine as given.
void GameObject_set_layer(GameObject_t* self, int32_t value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::set_layer(System.Int32)")(self, value);
}
// Changes the object's own flag, which get_activeSelf reads. get_activeInHierarchy is a separate
// engine query, so the two getters need not agree.
void GameObject_SetActive(GameObject_t* self, bool value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::SetActive(System.Boolean)")(self, value);
}
bool GameObject_get_activeSelf(GameObject_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::get_activeSelf()")(self); }
bool GameObject_get_activeInHierarchy(GameObject_t* self)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::get_activeInHierarchy()")(self);
}
VurdelString* GameObject_get_tag(GameObject_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::get_tag()")(self); }
void GameObject_set_tag(GameObject_t* self, VurdelString* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::set_tag(System.String)")(self, value);
}
// Compares inside the engine, so no managed string has to be made for the object's tag, as reading
// get_tag and comparing would require.
bool GameObject_CompareTag(GameObject_t* self, VurdelString* tag)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::CompareTag(System.String)")(self, tag);
}
// Static, so no game object is passed, and the engine's array is returned without a cast.
VurdelArray* GameObject_FindGameObjectsWithTag(VurdelString* tag)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::FindGameObjectsWithTag(System.String)")(tag);
}
// options carries a SendMessageOptions value as an int: 0 demands a receiver, 1 does not.
void GameObject_SendMessage(GameObject_t* self, VurdelString* methodName, VurdelObject* value, int32_t options)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::SendMessage(System.String,System.Object,KestuEngine.SendMessageOptions)")(
        self, methodName, value, options);
}
// Static as well. When the engine returns null, the cast keeps it null, so callers must test the
// result before using it.
GameObject_t* GameObject_Find(VurdelString* name)
{
    return static_cast<GameObject_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.GameObject::Find(System.String)")(name));
}

// Makes sure that the base class Object is initialised before a component is used. Its static
// constructor sets the instance ID offset to -1, the mark GetObjectInstanceID relies on.
void Component_ctor(Component_t*) { vurdel::ClassInit(vurdel::ClassOf<Object_t>()); }

Transform_t* Component_get_transform(Component_t* self)
{
    return static_cast<Transform_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::get_transform()")(self));
}
// The step that the forwarding functions below depend on. The raw result may be null, so they
// reach it through OwnGameObject, which raises in that case.
GameObject_t* Component_get_gameObject(Component_t* self)
{
    return static_cast<GameObject_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::get_gameObject()")(self));
}
// Goes to the engine with the component itself and does not pass through OwnGameObject, so a
// lookup on this path costs one engine call, not two.
void Component_GetComponentFastPath(Component_t* self, VurdelReflectionType* type, void* oneFurtherThanResultValue)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")(self, type,
                                                                                                                     oneFurtherThanResultValue);
}
// Results go into the list the caller supplies. The parameter is a plain object, so nothing here
// checks that it is a list or what its elements are.
void Component_GetComponentsForListInternal(Component_t* self, VurdelReflectionType* searchType, VurdelObject* resultList)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")(self, searchType,
                                                                                                                            resultList);
}
// The first of the forwards. It makes two engine calls, one for the owner and one for the search.
// A component without a game object raises before the search starts.
Component_t* Component_GetComponentInChildren(Component_t* self, VurdelReflectionType* type, bool includeInactive)
{
    return GameObject_GetComponentInChildren(OwnGameObject(self), type, includeInactive);
}
Component_t* Component_GetComponentInParent(Component_t* self, VurdelReflectionType* type)
{
    return GameObject_GetComponentInParent(OwnGameObject(self), type);
}
// Lists the components on the owner, so the component it is called on is itself a candidate when
// its type matches.
VurdelArray* Component_GetComponents(Component_t* self, VurdelReflectionType* type) { return GameObject_GetComponents(OwnGameObject(self), type); }
VurdelArray* Component_CollectComponentsInChildren(Component_t* self, VurdelReflectionType* type, bool includeInactive)
{
    return GameObject_CollectComponentsInChildren(OwnGameObject(self), type, includeInactive);
}
VurdelArray* Component_CollectComponentsInParent(Component_t* self, VurdelReflectionType* type, bool includeInactive)
{
    return GameObject_CollectComponentsInParent(OwnGameObject(self), type, includeInactive);
}
// The lookup by type goes through the owner, while the lookup by name below is an engine call of
// Component with its own signature. A change to GameObject_GetComponent therefore affects the
// first and not the second.
Component_t* Component_GetComponent(Component_t* self, VurdelReflectionType* type) { return GameObject_GetComponent(OwnGameObject(self), type); }
Component_t* Component_GetComponentByName(Component_t* self, VurdelString* type)
{
    return static_cast<Component_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::GetComponent(System.String)")(self, type));
}
// Gives the engine a List<Component> to fill, where the overload without a list returns a new
// array. The typed list is accepted by the object parameter because VurdelList converts to its
// base, and no copy is made.
void Component_GetComponentsList(Component_t* self, VurdelReflectionType* type, VurdelList* results)
{
    Component_GetComponentsForListInternal(self, type, results);
}
// Tags belong to the game object, so components on the same object share one: setting it through
// one of them is seen through the others.
VurdelString* Component_get_tag(Component_t* self) { return GameObject_get_tag(OwnGameObject(self)); }
void Component_set_tag(Component_t* self, VurdelString* value) { GameObject_set_tag(OwnGameObject(self), value); }
bool Component_CompareTag(Component_t* self, VurdelString* tag) { return GameObject_CompareTag(OwnGameObject(self), tag); }

// Messages go to the engine with the component and not through OwnGameObject, so a missing owner
// is not caught here. This and the next two have the same parameter list, which lets the short
// overloads in the class block wrap any of them.
void Component_SendMessage(Component_t* self, VurdelString* methodName, VurdelObject* value, int32_t options)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::SendMessage(System.String,System.Object,KestuEngine.SendMessageOptions)")(
        self, methodName, value, options);
}
// Same arguments as SendMessage under another engine signature. Which objects receive the message
// is decided by that call and not by a flag.
void Component_SendMessageUpwards(Component_t* self, VurdelString* methodName, VurdelObject* value, int32_t options)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::SendMessageUpwards(System.String,System.Object,KestuEngine.SendMessageOptions)")(
        self, methodName, value, options);
}
// The payload is called parameter here, to match the managed declaration, but takes the same
// position as value in the other two.
void Component_BroadcastMessage(Component_t* self, VurdelString* methodName, VurdelObject* parameter, int32_t options)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Component::BroadcastMessage(System.String,System.Object,KestuEngine.SendMessageOptions)")(
        self, methodName, parameter, options);
}

// The numbers are what the int32_t options parameters carry, so a zero means RequireReceiver.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 }") {}

// Ties the managed GameObject to the functions above. The signature text is what tells overloads
// apart, so the two constructors need separate C++ functions, and a changed parameter must be
// changed in both places.
VURDEL_CLASS(GameObject_t, "KestuEngine.dll", "public sealed class KestuEngine.GameObject : Object")
{
    VURDEL_METHOD("public .ctor(string name)", GameObject_ctor);
    // params concerns just the managed caller. The native function receives an ordinary Type
    // array, whether it was written out or built from separate arguments.
    VURDEL_METHOD("public .ctor(string name, params Type[] components)", GameObject_ctorComponents);
    VURDEL_METHOD("private static void Internal_CreateGameObject(GameObject self, string name)", Internal_CreateGameObject);
    VURDEL_METHOD("public Component AddComponent(Type componentType)", GameObject_AddComponent);
    VURDEL_METHOD("internal Component Internal_AddComponentWithType(Type componentType)", Internal_AddComponentWithType);
    // The generic forms in this block and the next are declared by signature alone, with no C++
    // function given for them.
    VURDEL_ABSTRACT_METHOD("public T AddComponent<T>()");
    VURDEL_METHOD("public Component GetComponent(Type type)", GameObject_GetComponent);
    VURDEL_METHOD("internal void GetComponentFastPath(Type type, IntPtr oneFurtherThanResultValue)", GameObject_GetComponentFastPath);
    VURDEL_ABSTRACT_METHOD("public T GetComponent<T>()");
    VURDEL_METHOD("public Component GetComponentInChildren(Type type, bool includeInactive)", GameObject_GetComponentInChildren);
    VURDEL_ABSTRACT_METHOD("public T GetComponentInChildren<T>()");
    VURDEL_ABSTRACT_METHOD("public T GetComponentInChildren<T>(bool includeInactive)");
    VURDEL_METHOD("public Component GetComponentInParent(Type type)", GameObject_GetComponentInParent);
    VURDEL_ABSTRACT_METHOD("public T GetComponentInParent<T>()");
    VURDEL_METHOD("public Component[] GetComponents(Type type)", GameObject_GetComponents);
    VURDEL_METHOD("public Component[] CollectComponentsInChildren(Type type, bool includeInactive)", GameObject_CollectComponentsInChildren);
    VURDEL_METHOD("public Component[] CollectComponentsInParent(Type type, bool includeInactive)", GameObject_CollectComponentsInParent);
    VURDEL_ABSTRACT_METHOD("public T[] GetComponents<T>()");
    VURDEL_ABSTRACT_METHOD("public void GetComponents<T>(List<T> results)");
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInChildren<T>()");
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInChildren<T>(bool includeInactive)");
    VURDEL_ABSTRACT_METHOD("public void CollectComponentsInChildren<T>(bool includeInactive, List<T> results)");
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInParent<T>()");
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInParent<T>(bool includeInactive)");
    VURDEL_ABSTRACT_METHOD("public void CollectComponentsInParent<T>(bool includeInactive, List<T> results)");
    // Four bool parameters follow one another, so the order in this text has to be checked against
    // the C++ function by eye. A swap would still compile.
    VURDEL_METHOD("private object GetComponentsInternal(Type type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, "
                  "bool reverse, object resultList)",
                  GameObject_GetComponentsInternal);
    VURDEL_METHOD("public Transform get_transform()", GameObject_get_transform);
    VURDEL_METHOD("public int get_layer()", GameObject_get_layer);
    VURDEL_METHOD("public void set_layer(int value)", GameObject_set_layer);
    VURDEL_METHOD("public void SetActive(bool value)", GameObject_SetActive);
    VURDEL_METHOD("public bool get_activeSelf()", GameObject_get_activeSelf);
    VURDEL_METHOD("public bool get_activeInHierarchy()", GameObject_get_activeInHierarchy);
    VURDEL_METHOD("public string get_tag()", GameObject_get_tag);
    VURDEL_METHOD("public void set_tag(string value)", GameObject_set_tag);
    VURDEL_METHOD("public bool CompareTag(string tag)", GameObject_CompareTag);
    VURDEL_METHOD("public static GameObject[] FindGameObjectsWithTag(string tag)", GameObject_FindGameObjectsWithTag);
    VURDEL_METHOD("public void SendMessage(string methodName, object value, SendMessageOptions options)", GameObject_SendMessage);
    VURDEL_METHOD("public static GameObject Find(string name)", GameObject_Find);
}

// Registers Component in the same way. Short overloads are bound to small adapters: the Active
// functions fill in includeInactive, and the Send templates cover the message overloads with fewer
// parameters.
VURDEL_CLASS(Component_t, "KestuEngine.dll", "public class KestuEngine.Component : Object")
{
    VURDEL_METHOD("public .ctor()", Component_ctor);
    VURDEL_METHOD("public Transform get_transform()", Component_get_transform);
    VURDEL_METHOD("public GameObject get_gameObject()", Component_get_gameObject);
    VURDEL_METHOD("public Component GetComponent(Type type)", Component_GetComponent);
    // Shares its managed name with the overload above and differs just in taking a string, hence
    // the separate C++ name.
    VURDEL_METHOD("public Component GetComponent(string type)", Component_GetComponentByName);
    VURDEL_METHOD("internal void GetComponentFastPath(Type type, IntPtr oneFurtherThanResultValue)", Component_GetComponentFastPath);
    VURDEL_ABSTRACT_METHOD("public T GetComponent<T>()");
    VURDEL_METHOD("private void GetComponentsForListInternal(Type searchType, object resultList)", Component_GetComponentsForListInternal);
    VURDEL_METHOD("public Component GetComponentInChildren(Type t, bool includeInactive)", Component_GetComponentInChildren);
    VURDEL_METHOD("public Component GetComponentInChildren(Type t)", Component_GetComponentInChildrenActive);
    VURDEL_ABSTRACT_METHOD("public T GetComponentInChildren<T>()");
    VURDEL_ABSTRACT_METHOD("public T GetComponentInChildren<T>(bool includeInactive)");
    VURDEL_METHOD("public Component GetComponentInParent(Type t)", Component_GetComponentInParent);
    VURDEL_ABSTRACT_METHOD("public T GetComponentInParent<T>()");
    VURDEL_METHOD("public Component[] GetComponents(Type type)", Component_GetComponents);
    // Returns void and takes the list, unlike the overload above that returns an array.
    VURDEL_METHOD("public void GetComponents(Type type, List<Component> results)", Component_GetComponentsList);
    VURDEL_ABSTRACT_METHOD("public T[] GetComponents<T>()");
    VURDEL_ABSTRACT_METHOD("public void GetComponents<T>(List<T> results)");
    VURDEL_METHOD("public Component[] CollectComponentsInChildren(Type t, bool includeInactive)", Component_CollectComponentsInChildren);
    VURDEL_METHOD("public Component[] CollectComponentsInChildren(Type t)", Component_CollectComponentsInChildrenActive);
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInChildren<T>()");
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInChildren<T>(bool includeInactive)");
    VURDEL_ABSTRACT_METHOD("public void CollectComponentsInChildren<T>(List<T> results)");
    VURDEL_ABSTRACT_METHOD("public void CollectComponentsInChildren<T>(bool includeInactive, List<T> results)");
    VURDEL_METHOD("public Component[] CollectComponentsInParent(Type t, bool includeInactive)", Component_CollectComponentsInParent);
    VURDEL_METHOD("public Component[] CollectComponentsInParent(Type t)", Component_CollectComponentsInParentActive);
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInParent<T>()");
    VURDEL_ABSTRACT_METHOD("public T[] CollectComponentsInParent<T>(bool includeInactive)");
    VURDEL_ABSTRACT_METHOD("public void CollectComponentsInParent<T>(bool includeInactive, List<T> results)");
    VURDEL_METHOD("public string get_tag()", Component_get_tag);
    VURDEL_METHOD("public void set_tag(string value)", Component_set_tag);
    VURDEL_METHOD("public bool CompareTag(string tag)", Component_CompareTag);
    VURDEL_METHOD("public void SendMessage(string methodName, object value, SendMessageOptions options)", Component_SendMessage);
    // The shorter message overloads are made from templates that take the full function as their
    // argument. One set of adapters thus serves SendMessage, SendMessageUpwards and
    // BroadcastMessage, as long as the three keep the same parameter list.
    VURDEL_METHOD("public void SendMessage(string methodName, object value)", SendWithValue<Component_SendMessage>);
    VURDEL_METHOD("public void SendMessage(string methodName)", SendName<Component_SendMessage>);
    // Here the second managed argument is the options value, while in the overload with an object
    // it is the payload. The two need different adapters even though both take two arguments.
    VURDEL_METHOD("public void SendMessage(string methodName, SendMessageOptions options)", SendWithOptions<Component_SendMessage>);
    VURDEL_METHOD("public void SendMessageUpwards(string methodName, object value, SendMessageOptions options)", Component_SendMessageUpwards);
    VURDEL_METHOD("public void SendMessageUpwards(string methodName, object value)", SendWithValue<Component_SendMessageUpwards>);
    VURDEL_METHOD("public void SendMessageUpwards(string methodName)", SendName<Component_SendMessageUpwards>);
    VURDEL_METHOD("public void SendMessageUpwards(string methodName, SendMessageOptions options)", SendWithOptions<Component_SendMessageUpwards>);
    VURDEL_METHOD("public void BroadcastMessage(string methodName, object parameter, SendMessageOptions options)", Component_BroadcastMessage);
    VURDEL_METHOD("public void BroadcastMessage(string methodName, object parameter)", SendWithValue<Component_BroadcastMessage>);
    VURDEL_METHOD("public void BroadcastMessage(string methodName)", SendName<Component_BroadcastMessage>);
    VURDEL_METHOD("public void BroadcastMessage(string methodName, SendMessageOptions options)", SendWithOptions<Component_BroadcastMessage>);
}
}
