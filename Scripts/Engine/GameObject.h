/*
 * Declares the script calls on game objects and components, then wraps them in templates that let
 * a caller name T instead of passing a reflection type. A wrapper gets that type from TypeOf<T>,
 * calls an untyped function and narrows the result to T or to an array of T; the list forms return
 * nothing and leave the result in the caller's list. Child and parent searches on a component
 * fetch its game object first and continue through the game object's own wrapper. The templates at
 * the end do the same for cloning and finding engine objects.
 */
#pragma once
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ManagedCasts.h"

// GameObject and Component: construction, adding components and the
// component searches. Every search form reduces to one engine request whose
// flags the form fixes; the generic forms are templates, instantiated per T
// where translated callers use them (the C# name with "_T"). Main thread.
namespace KestuEngine
{
// Both constructors work on an object that is already allocated: they take it as self and return
// nothing.
void GameObject_ctor(GameObject_t* self, VurdelString* name);
void GameObject_ctorComponents(GameObject_t* self, VurdelString* name, VurdelArray* components);
// The result is typed as Component_t whatever type was asked for; GameObject_AddComponent_T below
// narrows it to T.
Component_t* GameObject_AddComponent(GameObject_t* self, VurdelReflectionType* componentType);

Component_t* GameObject_GetComponent(GameObject_t* self, VurdelReflectionType* type);
Component_t* GameObject_GetComponentInChildren(GameObject_t* self, VurdelReflectionType* type, bool includeInactive);
Component_t* GameObject_GetComponentInParent(GameObject_t* self, VurdelReflectionType* type);
// The search request: (type, array of the type, recursive, include
// inactive, towards the parents, list to fill or null).
VurdelObject* GameObject_GetComponentsInternal(GameObject_t* self, VurdelReflectionType* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                               bool includeInactive, bool reverse, VurdelObject* resultList);
// The last argument is not the address of the result but the address one reference past it. Pass
// the end of a one-element slot, as GameObject_GetComponent_T does; passing the slot itself would
// make the engine write in front of it.
void GameObject_GetComponentFastPath(GameObject_t* self, VurdelReflectionType* type, void* oneFurtherThanResultValue);
VurdelArray* GameObject_GetComponents(GameObject_t* self, VurdelReflectionType* type);
VurdelArray* GameObject_CollectComponentsInChildren(GameObject_t* self, VurdelReflectionType* type, bool includeInactive);
VurdelArray* GameObject_CollectComponentsInParent(GameObject_t* self, VurdelReflectionType* type, bool includeInactive);

Transform_t* GameObject_get_transform(GameObject_t* self);
int32_t GameObject_get_layer(GameObject_t* self);
void GameObject_set_layer(GameObject_t* self, int32_t value);
void GameObject_SetActive(GameObject_t* self, bool value);
bool GameObject_get_activeSelf(GameObject_t* self);
bool GameObject_get_activeInHierarchy(GameObject_t* self);
VurdelString* GameObject_get_tag(GameObject_t* self);
void GameObject_set_tag(GameObject_t* self, VurdelString* value);
bool GameObject_CompareTag(GameObject_t* self, VurdelString* tag);
// This call and GameObject_Find take no self: they are given just a tag or a name, not an object
// to start from.
VurdelArray* GameObject_FindGameObjectsWithTag(VurdelString* tag);
void GameObject_SendMessage(GameObject_t* self, VurdelString* methodName, VurdelObject* value, int32_t options);
GameObject_t* GameObject_Find(VurdelString* name);

// Object's static initialisation first, then Object's constructor, which has
// nothing to do.
void Component_ctor(Component_t* self);
Transform_t* Component_get_transform(Component_t* self);
GameObject_t* Component_get_gameObject(Component_t* self);
// Same address convention as GameObject_GetComponentFastPath: the caller passes the end of its
// slot.
void Component_GetComponentFastPath(Component_t* self, VurdelReflectionType* type, void* oneFurtherThanResultValue);
void Component_GetComponentsForListInternal(Component_t* self, VurdelReflectionType* searchType, VurdelObject* resultList);
Component_t* Component_GetComponentInChildren(Component_t* self, VurdelReflectionType* type, bool includeInactive);
Component_t* Component_GetComponentInParent(Component_t* self, VurdelReflectionType* type);
VurdelArray* Component_GetComponents(Component_t* self, VurdelReflectionType* type);
VurdelArray* Component_CollectComponentsInChildren(Component_t* self, VurdelReflectionType* type, bool includeInactive);
VurdelArray* Component_CollectComponentsInParent(Component_t* self, VurdelReflectionType* type, bool includeInactive);
Component_t* Component_GetComponent(Component_t* self, VurdelReflectionType* type);
Component_t* Component_GetComponentByName(Component_t* self, VurdelString* type);
// Fills the list from the component's own game object, without reading
// gameObject on this side.
void Component_GetComponentsList(Component_t* self, VurdelReflectionType* type, VurdelList* results);
VurdelString* Component_get_tag(Component_t* self);
void Component_set_tag(Component_t* self, VurdelString* value);
bool Component_CompareTag(Component_t* self, VurdelString* tag);

// The message calls; options 0 is SendMessageOptions.RequireReceiver, which
// delivery carries but does not act on.
void Component_SendMessage(Component_t* self, VurdelString* methodName, VurdelObject* value, int32_t options);
void Component_SendMessageUpwards(Component_t* self, VurdelString* methodName, VurdelObject* value, int32_t options);
void Component_BroadcastMessage(Component_t* self, VurdelString* methodName, VurdelObject* parameter, int32_t options);
// The shorter overloads, one set per message call: no value, and options
// RequireReceiver, where they leave them out.
template <void (*Send)(Component_t*, VurdelString*, VurdelObject*, int32_t)>
void SendWithValue(Component_t* self, VurdelString* methodName, VurdelObject* value)
{
    // The target is a template argument, so SendWithValue<Component_SendMessage> and
    // SendWithValue<Component_BroadcastMessage> are separate functions with the same short
    // signature. No pointer to the target has to be passed at run time.
    Send(self, methodName, value, 0);
}
template <void (*Send)(Component_t*, VurdelString*, VurdelObject*, int32_t)>
void SendName(Component_t* self, VurdelString* methodName)
{
    // A null value stands for the argument left out, so the target gets the same call as from a
    // caller who passed null explicitly.
    Send(self, methodName, nullptr, 0);
}
template <void (*Send)(Component_t*, VurdelString*, VurdelObject*, int32_t)>
void SendWithOptions(Component_t* self, VurdelString* methodName, int32_t options)
{
    Send(self, methodName, nullptr, options);
}


// ---- generic forms ------------------------------------------------------------

template <typename T>
T* GameObject_AddComponent_T(GameObject_t* self)
{
    // The isinst test comes before the static_cast, because the cast itself checks nothing. An
    // object that is not a T comes back as null instead of as a wrongly typed pointer.
    return static_cast<T*>(vurdel_object_isinst(GameObject_AddComponent(self, TypeOf<T>()), vurdel::ClassOf<T>()));
}

// One internal call and one stored reference: the engine writes the result
// into the slot just below the address passed, with no type test after.
template <typename T>
vurdel::Ref<T> GameObject_GetComponent_T(GameObject_t* self)
{
    // Starts as null so that the function returns null if the engine writes nothing.
    VurdelObject* slot[1] = {nullptr};
    // &slot[1] is the end of the array, an address that may be formed but not read or written.
    // With 8-byte references and slot at 0x1000, the engine is given 0x1008 and stores the
    // reference at 0x1000, which is slot[0].
    GameObject_GetComponentFastPath(self, TypeOf<T>(), &slot[1]);
    // The cast is unchecked, so its correctness rests on the engine having searched for exactly
    // the type passed above.
    return static_cast<T*>(slot[0]);
}
template <typename T>
vurdel::Ref<T> Component_GetComponent_T(Component_t* self)
{
    VurdelObject* slot[1] = {nullptr};
    // Goes to the component's own entry point, so no separate call for the game object is needed,
    // unlike in the child and parent searches below.
    Component_GetComponentFastPath(self, TypeOf<T>(), &slot[1]);
    return static_cast<T*>(slot[0]);
}

template <typename T>
T* GameObject_GetComponentInChildren_T(GameObject_t* self, bool includeInactive = false)
{
    // Unless the caller passes true, the request leaves inactive objects out.
    return CastTo<T>(GameObject_GetComponentInChildren(self, TypeOf<T>(), includeInactive));
}
template <typename T>
T* GameObject_GetComponentInParent_T(GameObject_t* self)
{
    return CastTo<T>(GameObject_GetComponentInParent(self, TypeOf<T>()));
}
template <typename T>
VurdelArray* GameObject_GetComponents_T(GameObject_t* self)
{
    // The flags read: array of T, not recursive, inactive included, not towards the parents, no
    // list. The search therefore stays on this one object, and the caller has no say over inactive
    // ones.
    return CastToArrayOf<T>(GameObject_GetComponentsInternal(self, TypeOf<T>(), true, false, true, false, nullptr));
}
template <typename T>
VurdelArray* GameObject_CollectComponentsInChildren_T(GameObject_t* self, bool includeInactive = false)
{
    // Recursive with reverse false searches down through the children. The null list means the
    // result comes back as the return value, which is then cast to an array of T.
    return CastToArrayOf<T>(GameObject_GetComponentsInternal(self, TypeOf<T>(), true, true, includeInactive, false, nullptr));
}
template <typename T>
VurdelArray* GameObject_CollectComponentsInParent_T(GameObject_t* self, bool includeInactive = false)
{
    // Differs from the child form just in reverse, which turns the recursion towards the parents.
    // With includeInactive true the request is (T, true, true, true, true, null).
    return CastToArrayOf<T>(GameObject_GetComponentsInternal(self, TypeOf<T>(), true, true, includeInactive, true, nullptr));
}
template <typename T>
void GameObject_GetComponents_T(GameObject_t* self, VurdelList* results)
{
    // The returned object is ignored, since the list passed last receives the components. The
    // array-of-T flag is false here, while the two recursive list forms below pass true.
    GameObject_GetComponentsInternal(self, TypeOf<T>(), false, false, true, false, results);
}
template <typename T>
void GameObject_CollectComponentsInChildren_T(GameObject_t* self, bool includeInactive, VurdelList* results)
{
    GameObject_GetComponentsInternal(self, TypeOf<T>(), true, true, includeInactive, false, results);
}
template <typename T>
void GameObject_CollectComponentsInParent_T(GameObject_t* self, bool includeInactive, VurdelList* results)
{
    GameObject_GetComponentsInternal(self, TypeOf<T>(), true, true, includeInactive, true, results);
}

template <typename T>
T* Component_GetComponentInChildren_T(Component_t* self, bool includeInactive = false)
{
    // The game object is looked up first, so the search starts at the object this component sits
    // on and follows the same flags as the GameObject form.
    return GameObject_GetComponentInChildren_T<T>(Component_get_gameObject(self), includeInactive);
}
template <typename T>
T* Component_GetComponentInParent_T(Component_t* self)
{
    return GameObject_GetComponentInParent_T<T>(Component_get_gameObject(self));
}
template <typename T>
VurdelArray* Component_GetComponents_T(Component_t* self)
{
    return GameObject_GetComponents_T<T>(Component_get_gameObject(self));
}
template <typename T>
VurdelArray* Component_CollectComponentsInChildren_T(Component_t* self, bool includeInactive = false)
{
    return GameObject_CollectComponentsInChildren_T<T>(Component_get_gameObject(self), includeInactive);
}
template <typename T>
VurdelArray* Component_CollectComponentsInParent_T(Component_t* self, bool includeInactive = false)
{
    return GameObject_CollectComponentsInParent_T<T>(Component_get_gameObject(self), includeInactive);
}
// The one list form of a component that searches itself.
template <typename T>
void Component_GetComponents_T(Component_t* self, VurdelList* results)
{
    Component_GetComponentsForListInternal(self, TypeOf<T>(), results);
}
template <typename T>
void Component_CollectComponentsInChildren_T(Component_t* self, bool includeInactive, VurdelList* results)
{
    GameObject_CollectComponentsInChildren_T<T>(Component_get_gameObject(self), includeInactive, results);
}
template <typename T>
void Component_CollectComponentsInChildren_T(Component_t* self, VurdelList* results)
{
    // A separate overload rather than a default argument: includeInactive stands before the list,
    // and C++ allows defaults just at the end of a parameter list.
    Component_CollectComponentsInChildren_T<T>(self, false, results);
}
template <typename T>
void Component_CollectComponentsInParent_T(Component_t* self, bool includeInactive, VurdelList* results)
{
    GameObject_CollectComponentsInParent_T<T>(Component_get_gameObject(self), includeInactive, results);
}

// ---- generic forms of Object ------------------------------------------------------

template <typename T>
T* Object_Instantiate_T(T* original)
{
    // The static_cast needs T to be related to Object_t by inheritance and its definition to be
    // visible where the template is instantiated; a mere forward declaration does not compile.
    return CastTo<T>(Object_Instantiate(static_cast<Object_t*>(original)));
}
template <typename T>
T* Object_Instantiate_T(T* original, Transform_t* parent, bool worldPositionStays = false)
{
    // A call that gives just the original and a parent passes false for worldPositionStays.
    return CastTo<T>(Object_InstantiateParentStays(original, parent, worldPositionStays));
}
template <typename T>
T* Object_Instantiate_T(T* original, Vector3_t position, Quaternion_t rotation)
{
    return CastTo<T>(Object_InstantiateAt(original, position, rotation));
}
template <typename T>
T* Object_Instantiate_T(T* original, Vector3_t position, Quaternion_t rotation, Transform_t* parent)
{
    return CastTo<T>(Object_InstantiateAtParent(original, position, rotation, parent));
}
// A held reference is cloned as itself: a null one gets Instantiate's own
// argument error, not a null-reference one.
template <typename T, typename... Rest>
T* Object_Instantiate_T(vurdel::Ref<T> original, Rest... rest)
{
    // The T* forms cannot deduce T from a Ref, which is why this overload exists. The pointer from
    // Get matches those forms exactly, while coming back here would need a conversion to Ref, so
    // the call does not recurse. Their defaults still apply: an original and a parent reach the
    // parent form with worldPositionStays false.
    return Object_Instantiate_T<T>(original.Get(), rest...);
}
template <typename T>
T* Object_FindFirstObjectOfType_T()
{
    return CastTo<T>(Object_FindFirstObjectOfType(TypeOf<T>()));
}
// The found objects converted one by one into a new T[].
template <typename T>
VurdelArray* Object_FindObjectsOfType_T()
{
    VurdelArray* found = Object_FindObjectsOfType(TypeOf<T>());
    // A null result is passed on as null and is distinct from an empty one: a search that returns
    // an array of length 0 gives a new T[] of length 0.
    if (found == nullptr)
        return nullptr;
    // The new array takes T as its element class and the same length as the source, so each index
    // below is valid in both arrays.
    VurdelArray* result = vurdel::NewArray(vurdel::ClassOf<T>(), static_cast<intptr_t>(found->maxLength));
    // With three objects found, i runs 0, 1, 2 and keeps their order. Elements are read as plain
    // references with no cast to T in this loop, so it relies on the search having returned
    // objects of that type.
    for (uintptr_t i = 0; i < found->maxLength; ++i)
        vurdel::ArraySetReference(result, static_cast<intptr_t>(i), vurdel::ArrayAt<VurdelObject*>(found, static_cast<intptr_t>(i)));
    return result;
}
}
