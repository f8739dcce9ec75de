#pragma once
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// A script value passed by reference to an internal call, seen as the
// engine's value of the same layout.
namespace KestuEngine
{
static_assert(sizeof(Vector2_t) == sizeof(Vector2f) && sizeof(Vector3_t) == sizeof(Vector3f) && sizeof(Quaternion_t) == sizeof(Quaternionf), "script and engine values share their layout");
inline const Vector2f* In(const Vector2_t* v) { return reinterpret_cast<const Vector2f*>(v); }
inline Vector2f* Out(Vector2_t* v) { return reinterpret_cast<Vector2f*>(v); }
inline const Vector3f* In(const Vector3_t* v) { return reinterpret_cast<const Vector3f*>(v); }
inline Vector3f* Out(Vector3_t* v) { return reinterpret_cast<Vector3f*>(v); }
inline const Quaternionf* In(const Quaternion_t* q) { return reinterpret_cast<const Quaternionf*>(q); }
inline Quaternionf* Out(Quaternion_t* q) { return reinterpret_cast<Quaternionf*>(q); }
}
