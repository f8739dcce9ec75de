#pragma once
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scripting/Converters/ScriptingArraySlot.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct GUIStyle;
struct RectOffset;

// Converters between script values and the native records the transfer back
// ends move. A script AnimationCurve, Gradient, RectOffset or GUIStyle keeps
// a pointer to its native record in its first instance field; the
// converters copy into and out of that record and never replace the pointer.
//
// Single converters take the script class (used only to create an object), a
// reference cell (a field, an array element or the caller's local) and the
// native record. A null cell gets a new object of the class, its
// parameterless constructor run (what it throws is logged), stored into the
// cell. When no object can be made, or an object has no native record, the
// other side is left unchanged.
//
// Array converters: script to native resizes the vector's items to the
// slot's length and converts each non-null element in place (a null element
// leaves its item as it was; a null string empties it). Native to script
// keeps the slot's array, and the objects in it, when its length is the
// vector's size; otherwise the slot gets a new array of exactly that size.
// Strings and object references are always stored anew; other elements are
// converted into the objects already there, a null element getting a new
// object.
//
// Main thread, or a loading thread attached to the scripting runtime. No locks.

// The object in the cell, or a new constructed object of the class stored
// into it; null when none can be made.
ScriptingObjectPtr GetOrCreateScriptingObjectInCell(ScriptingClassPtr klass, ScriptingObjectPtr* cell);

void AnimationCurveFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, AnimationCurve& out);
void AnimationCurveToScripting(ScriptingClassPtr klass, const AnimationCurve& in, ScriptingObjectPtr* cell);
void GradientFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, Gradient& out);
void GradientToScripting(ScriptingClassPtr klass, const Gradient& in, ScriptingObjectPtr* cell);
void RectOffsetFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, RectOffset& out);
void RectOffsetToScripting(ScriptingClassPtr klass, const RectOffset& in, ScriptingObjectPtr* cell);
void GUIStyleFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, GUIStyle& out);
void GUIStyleToScripting(ScriptingClassPtr klass, const GUIStyle& in, ScriptingObjectPtr* cell);
// The text up to its first zero character; a null or empty string frees the
// output's heap text. The class is not used.
void StringFromScripting(ScriptingClassPtr klass, ScriptingStringPtr string, core::string& out);

void StringArrayFromScripting(NativeElementVector<core::string>& out, const ScriptingArraySlot& slot);
void StringArrayToScripting(const NativeElementVector<core::string>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass);
void AnimationCurveArrayFromScripting(NativeElementVector<AnimationCurve>& out, const ScriptingArraySlot& slot);
void AnimationCurveArrayToScripting(const NativeElementVector<AnimationCurve>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass);
void GradientArrayFromScripting(NativeElementVector<Gradient>& out, const ScriptingArraySlot& slot);
void GradientArrayToScripting(const NativeElementVector<Gradient>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass);
void RectOffsetArrayFromScripting(NativeElementVector<RectOffset>& out, const ScriptingArraySlot& slot);
void RectOffsetArrayToScripting(const NativeElementVector<RectOffset>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass);
void GUIStyleArrayFromScripting(NativeElementVector<GUIStyle>& out, const ScriptingArraySlot& slot);
void GUIStyleArrayToScripting(const NativeElementVector<GUIStyle>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass);
// Instance IDs of the elements' engine objects (0 for one without); from
// script by the vector's transfer flags, which may resolve without loading.
void ObjectArrayFromScripting(NativeElementVector<ObjectReferenceRecord>& out, const ScriptingArraySlot& slot);
void ObjectArrayToScripting(const NativeElementVector<ObjectReferenceRecord>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass);
