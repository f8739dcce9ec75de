#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The native bodies of AnimationCurve, Gradient and RectOffset: each managed
// object owns one native block through its native pointer, made by Init
// (the managed constructor) and freed by Cleanup (the finaliser, on the
// finaliser thread). Cleanup clears the pointer, so a second call frees
// nothing. Any thread that runs managed code: a block belongs to one object.

namespace AnimationCurveBindings
{
// keys: a Keyframe[] (16 bytes per key), null for none.
void Init(ScriptingObjectPtr self, ScriptingArrayPtr keys);
void Cleanup(ScriptingObjectPtr self);
}

namespace GradientBindings
{
void Init(ScriptingObjectPtr self);
void Cleanup(ScriptingObjectPtr self);
}

namespace RectOffsetBindings
{
void Init(ScriptingObjectPtr self);
void Cleanup(ScriptingObjectPtr self);
// The accessors raise System.NullReferenceException "GetRef" without a block.
int32_t get_left(ScriptingObjectPtr self);
void set_left(ScriptingObjectPtr self, int32_t value);
int32_t get_right(ScriptingObjectPtr self);
void set_right(ScriptingObjectPtr self, int32_t value);
int32_t get_top(ScriptingObjectPtr self);
void set_top(ScriptingObjectPtr self, int32_t value);
int32_t get_bottom(ScriptingObjectPtr self);
void set_bottom(ScriptingObjectPtr self, int32_t value);
int32_t get_horizontal(ScriptingObjectPtr self);
int32_t get_vertical(ScriptingObjectPtr self);
}

#define ICALL_FAMILY NativeValueClassesInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/NativeValueClassesBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
