/*
 * Declares the native side of the scripts' object model as free functions, grouped into one
 * namespace per managed class. The macro pair at the end names the call family and its list file
 * for DefineInternalCallFamily.inc, and ObjectModelRegistration.cpp gives the same pair to
 * RegisterInternalCallFamily.inc to put the family on the registration list. Managed objects,
 * strings, arrays and type objects cross as scripting pointers, enum-like options as int32_t.
 * Functions without a self, such as Find or CreateInstance, work without a receiver.
 */
#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The native bodies of the object model's internal calls: Object,
// ScriptableObject, GameObject, Component, Behaviour, VurdelBehaviour,
// Coroutine, Transform and RectTransform (one source file per class).
// Bodies take the managed self first; a null or destroyed self raises
// System.NullReferenceException with an empty message. Value types travel
// by pointer. Main thread: they are called by the scripts' own code.

struct Vector2f;
// Forward declarations are enough here because these types appear below only behind pointers. A
// source file that reads or writes the values has to include the full definitions itself.
struct Vector3f;
struct Quaternionf;
struct Rectf;
class Matrix4x4f;

namespace ObjectBindings
{
// The four creation calls cover two choices: with or without a parent, and with or without a given
// position and rotation. The clone with a parent takes worldPositionStays; the instantiating call
// with a parent is handed the placement itself and has no such flag.
ScriptingObjectPtr Internal_CloneSingle(ScriptingObjectPtr data);
ScriptingObjectPtr Internal_CloneSingleWithParent(ScriptingObjectPtr data, ScriptingObjectPtr parent, bool worldPositionStays);
ScriptingObjectPtr INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data, const Vector3f* position, const Quaternionf* rotation);
ScriptingObjectPtr INTERNAL_CALL_Internal_InstantiateSingleWithParent(ScriptingObjectPtr data, ScriptingObjectPtr parent, const Vector3f* position,
                                                                      const Quaternionf* rotation);
int32_t GetOffsetOfInstanceIDInCPlusPlusObject();
void EnsureRunningOnMainThread();
// Also the body of DestroyObject.
void Destroy(ScriptingObjectPtr object, float delay);
// Has no delay, unlike Destroy, and adds a flag that Destroy lacks: the caller states with each
// call whether assets may be destroyed.
void DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets);
ScriptingArrayPtr FindObjectsOfType(ScriptingSystemTypeObjectPtr type);
ScriptingStringPtr get_name(ScriptingObjectPtr self);
void set_name(ScriptingObjectPtr self, ScriptingStringPtr name);
void DontDestroyOnLoad(ScriptingObjectPtr target);
int32_t get_hideFlags(ScriptingObjectPtr self);
void set_hideFlags(ScriptingObjectPtr self, int32_t hideFlags);
ScriptingArrayPtr FindSceneObjectsOfType(ScriptingSystemTypeObjectPtr type);
ScriptingArrayPtr FindObjectsOfTypeIncludingAssets(ScriptingSystemTypeObjectPtr type);
ScriptingStringPtr ToString(ScriptingObjectPtr object);
// Takes the ID and not an object, so the question can be asked without holding a managed
// reference.
bool DoesObjectWithInstanceIDExist(int32_t instanceID);
}

namespace ScriptableObjectBindings
{
// Returns nothing because the managed object already exists when this is called and comes in as
// self. CreateInstance and CreateInstanceFromType start from a class name or a type and hand the
// object back instead.
void Internal_CreateScriptableObject(ScriptingObjectPtr self);
ScriptingObjectPtr CreateInstance(ScriptingStringPtr className);
ScriptingObjectPtr CreateInstanceFromType(ScriptingSystemTypeObjectPtr type);
}

namespace GameObjectBindings
{
ScriptingObjectPtr GetComponent(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type);
// Writes the result into the pointer-sized word just before `slotEnd` too;
// a null `slotEnd` skips the write.
ScriptingObjectPtr GetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* slotEnd);
ScriptingObjectPtr GetComponentInChildren(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, bool includeInactive);
ScriptingObjectPtr GetComponentInParent(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type);
// Four bools stand side by side, so swapped arguments still compile. The order is
// useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse. The result is typed as a
// plain object, not as ScriptingArrayPtr like the Find calls that return arrays.
ScriptingObjectPtr GetComponentsInternal(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, bool useSearchTypeAsArrayReturnType,
                                         bool recursive, bool includeInactive, bool reverse, ScriptingObjectPtr resultList);
ScriptingObjectPtr get_transform(ScriptingObjectPtr self);
int32_t get_layer(ScriptingObjectPtr self);
void set_layer(ScriptingObjectPtr self, int32_t layer);
void SetActive(ScriptingObjectPtr self, bool value);
bool get_activeSelf(ScriptingObjectPtr self);
bool get_activeInHierarchy(ScriptingObjectPtr self);
ScriptingStringPtr get_tag(ScriptingObjectPtr self);
void set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag);
bool CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag);
ScriptingArrayPtr FindGameObjectsWithTag(ScriptingStringPtr tag);
void SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options);
ScriptingObjectPtr Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr componentType);
// As with Internal_CreateScriptableObject, self is the managed object that was already allocated,
// so there is no result to return.
void Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name);
ScriptingObjectPtr Find(ScriptingStringPtr name);
}

namespace ComponentBindings
{
ScriptingObjectPtr get_transform(ScriptingObjectPtr self);
ScriptingObjectPtr get_gameObject(ScriptingObjectPtr self);
// In the GameObject version slotEnd is the address just past the result slot, not the slot itself:
// with 8-byte pointers and a slotEnd of 0x1010, the word at 0x1008 is written. The signature here
// is the same.
ScriptingObjectPtr GetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* slotEnd);
// Searches by a name given as a string, while GameObjectBindings::GetComponent takes a type
// object. The two share a name but not a signature.
ScriptingObjectPtr GetComponent(ScriptingObjectPtr self, ScriptingStringPtr type);
void GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr searchType, ScriptingObjectPtr resultList);
// The three message calls share one signature, so the compiler cannot tell when one is bound in
// place of another.
void SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options);
void SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options);
void BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr parameter, int32_t options);
}

namespace BehaviourBindings
{
bool get_enabled(ScriptingObjectPtr self);
void set_enabled(ScriptingObjectPtr self, bool value);
bool get_isActiveAndEnabled(ScriptingObjectPtr self);
}

namespace VurdelBehaviourBindings
{
// The two calls ending in All take no method name and concern every pending invoke of self;
// CancelInvoke and IsInvoking below narrow the same questions to one method name.
void Internal_CancelInvokeAll(ScriptingObjectPtr self);
bool Internal_IsInvokingAll(ScriptingObjectPtr self);
void Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time);
void InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate);
void CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName);
bool IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName);
ScriptingObjectPtr StartCoroutine_Auto_Internal(ScriptingObjectPtr self, ScriptingObjectPtr routine);
ScriptingObjectPtr StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value);
void StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName);
// This and StopCoroutine_Auto have identical native signatures, as the enumerator and the
// coroutine object both arrive as ScriptingObjectPtr. Exchanging the two compiles, so the name
// alone keeps them apart.
void StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine);
void StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine);
void StopAllCoroutines(ScriptingObjectPtr self);
bool get_useGUILayout(ScriptingObjectPtr self);
void set_useGUILayout(ScriptingObjectPtr self, bool value);
ScriptingStringPtr GetScriptClassName(ScriptingObjectPtr self);
}

namespace CoroutineBindings
{
// The managed Coroutine's finaliser: any thread.
void ReleaseCoroutine(ScriptingObjectPtr self);
}

namespace TransformBindings
{
// The getters of value types write their result through `value` and the setters read it through a
// const pointer, so the caller owns the storage and must keep it valid for the length of the call.
void INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value);
void INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value);
void INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value);
void INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value);
void INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value);
void INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value);
void INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value);
void INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value);
void INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value);
void INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value);
ScriptingObjectPtr get_parentInternal(ScriptingObjectPtr self);
void set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent);
// Unlike set_parentInternal, this lets the caller choose through worldPositionStays whether the
// world placement is kept.
void SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays);
void INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value);
void INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f* axis, float angle);
// The input is const and the result has its own pointer, so the caller's vector is not changed
// unless both pointers are the same.
void INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result);
void INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result);
void INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result);
int32_t get_childCount(ScriptingObjectPtr self);
void SetAsFirstSibling(ScriptingObjectPtr self);
void INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f* value);
bool IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent);
ScriptingObjectPtr GetChild(ScriptingObjectPtr self, int32_t index);
}

namespace RectTransformBindings
{
// The rect can only be read here. The five properties after it come as getter and setter pairs.
void INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value);
void INTERNAL_get_anchorMin(ScriptingObjectPtr self, Vector2f* value);
void INTERNAL_set_anchorMin(ScriptingObjectPtr self, const Vector2f* value);
void INTERNAL_get_anchorMax(ScriptingObjectPtr self, Vector2f* value);
void INTERNAL_set_anchorMax(ScriptingObjectPtr self, const Vector2f* value);
void INTERNAL_get_anchoredPosition(ScriptingObjectPtr self, Vector2f* value);
void INTERNAL_set_anchoredPosition(ScriptingObjectPtr self, const Vector2f* value);
void INTERNAL_get_sizeDelta(ScriptingObjectPtr self, Vector2f* value);
void INTERNAL_set_sizeDelta(ScriptingObjectPtr self, const Vector2f* value);
void INTERNAL_get_pivot(ScriptingObjectPtr self, Vector2f* value);
void INTERNAL_set_pivot(ScriptingObjectPtr self, const Vector2f* value);
// What an edge placement reads of the rect, in one visit: the values the
// getters above give (a destroyed rect raises as they do).
struct PlacementValues
{
    // Float pairs are used because Vector2f is only forward-declared in this header, and an
    // incomplete type cannot be a member.
    float anchorMin[2];
    float anchorMax[2];
    float sizeDelta[2];
    float anchoredPosition[2];
    float pivot[2];
};
// Fills the caller's struct in one call, where the single getters would take five calls and
// resolve self five times.
void GetPlacementValues(ScriptingObjectPtr self, PlacementValues* values);
}

// Both macros must be defined before the include below, which reads them. They have to stay equal
// to the pair in ObjectModelRegistration.cpp, or the family defined here and the one registered
// there would differ.
#define ICALL_FAMILY ObjectModelInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/ObjectModelBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
