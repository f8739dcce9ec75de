#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"

// Bounds, Color and Color32: managed arithmetic only, no checks and no
// exceptions. `==` compares approximately through the vector equalities,
// Equals exactly (NaN equal to NaN); the hashes combine bit patterns.
namespace KestuEngine
{
void Bounds_ctor(Bounds_t* self, Vector3_t center, Vector3_t size);
Vector3_t Bounds_get_size(Bounds_t* self);
void Bounds_set_size(Bounds_t* self, Vector3_t value);
Vector3_t Bounds_get_min(Bounds_t* self);
Vector3_t Bounds_get_max(Bounds_t* self);
void Bounds_SetMinMax(Bounds_t* self, Vector3_t min, Vector3_t max);
void Bounds_Encapsulate(Bounds_t* self, Vector3_t point);
int32_t Bounds_GetHashCode(Bounds_t* self);
bool Bounds_Equals(Bounds_t* self, VurdelObject* other);
bool Bounds_op_Equality(Bounds_t lhs, Bounds_t rhs);
bool Bounds_op_Inequality(Bounds_t lhs, Bounds_t rhs);
VurdelString* Bounds_ToString(Bounds_t* self);

Color_t Color_get_white();
Color_t Color_get_clear();
Color_t Color_op_Multiply(Color_t a, float b);
// t is clamped to [0, 1]; each channel a + (b - a) * t.
Color_t Color_Lerp(Color_t a, Color_t b, float t);
bool Color_op_Equality(Color_t lhs, Color_t rhs);
Vector4_t Color_op_Implicit_ToVector4(Color_t c);
int32_t Color_GetHashCode(Color_t* self);
bool Color_Equals(Color_t* self, VurdelObject* other);
VurdelString* Color_ToString(Color_t* self);

// Each channel the low byte of the truncated Clamp01(channel) * 255.
Color32_t Color32_op_Implicit_FromColor(Color_t c);
Color_t Color32_op_Implicit_ToColor(Color32_t c);
VurdelString* Color32_ToString(Color32_t* self);
}
