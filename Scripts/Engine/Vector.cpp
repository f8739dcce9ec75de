/*
 * Holds the parts of the three vector structs that need the script runtime: static constants,
 * checked indexers, Equals, hash codes and text, plus the tables that register every bound method.
 * Static constructors fill a block of constants for each type, and the getters return copies from
 * it. Indexing, comparison and formatting treat a vector as a run of floats starting at x, which
 * the layout checks at the top support. The arithmetic named in the tables comes from the inline
 * functions in the header.
 */
#include "Scripts/Engine/Vector.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Scripts/Engine/ScriptSupport.h"

// The managed and native vectors must have the same size. The exact 8 bytes also mean two floats
// with no padding, which lets code below step from &x to the other components.
static_assert(sizeof(KestuEngine::Vector2_t) == sizeof(Vector2f) && sizeof(KestuEngine::Vector2_t) == 8);
static_assert(sizeof(KestuEngine::Vector3_t) == sizeof(Vector3f) && sizeof(KestuEngine::Vector3_t) == 12);
static_assert(sizeof(KestuEngine::Vector4_t) == sizeof(Vector4f) && sizeof(KestuEngine::Vector4_t) == 16);
// Equal sizes alone would not show a different field order, so the last component's offset is
// compared too.
static_assert(offsetof(KestuEngine::Vector3_t, z) == offsetof(Vector3f, z));
static_assert(offsetof(KestuEngine::Vector4_t, w) == offsetof(Vector4f, w));

namespace KestuEngine
{
// The block behind the managed static fields. Vector2_cctor fills it by position, so a member
// moved here needs its value moved there as well.
struct Vector2_t::Statics
{
    Vector2_t zeroVector, oneVector, upVector, downVector, leftVector, rightVector, positiveInfinityVector, negativeInfinityVector;
};
struct Vector3_t::Statics
{
    // Runs in the same order as Vector2's block, with forward and back placed between right and
    // the infinities.
    Vector3_t zeroVector, oneVector, upVector, downVector, leftVector, rightVector, forwardVector, backVector, positiveInfinityVector,
        negativeInfinityVector;
};
struct Vector4_t::Statics
{
    // Vector4 has no direction constants, so its infinities are the third and fourth entries.
    Vector4_t zeroVector, oneVector, positiveInfinityVector, negativeInfinityVector;
};

namespace
{
// Single-precision infinity, usable in constant expressions; negating it gives the negative
// infinity vectors.
constexpr float kInf = __builtin_inff();


// The static constructors write through StaticStorageOf, while the getters further down read
// through StaticsOf.
void Vector2_cctor()
{
    // Values follow the member order of Statics: zero, one, up, down, left, right, then the
    // infinities. The fourth, {0, -1}, therefore lands in downVector and the fifth, {-1, 0}, in
    // leftVector.
    StaticStorageOf<Vector2_t>() = {{0, 0}, {1, 1}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}, {kInf, kInf}, {-kInf, -kInf}};
}
void Vector3_cctor()
{
    // The seventh and eighth values are forward and back, so forward is +z: {0, 0, 1}.
    StaticStorageOf<Vector3_t>() = {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1},
                              {kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};
}
void Vector4_cctor()
{
    StaticStorageOf<Vector4_t>() = {{0, 0, 0, 0}, {1, 1, 1, 1}, {kInf, kInf, kInf, kInf}, {-kInf, -kInf, -kInf, -kInf}};
}

// The component at the index of a value of N floats; others raise.
template <typename T, int N>
float& Component(T* self, int32_t index)
{
    // N is the component count, so a Vector3 accepts 0, 1 and 2, while -1 and 3 raise. The class
    // is passed along so that the error can be raised for the right vector type.
    if (index < 0 || index >= N)
        RaiseIndexOutOfRange(vurdel::ClassOf<T>());
    // Steps from x through adjacent floats: index 2 of a Vector3 is z. This line relies on the
    // raise above not returning. The result is a reference into *self, so one helper serves both
    // reading and writing.
    return (&self->x)[index];
}

// Shared body of the three Equals overrides; N must be the number of floats in T, since the loop
// reads that many from x onwards.
template <typename T, int N>
bool ComponentsEqual(T* self, VurdelObject* other)
{
    // The comparison needs a boxed value of the same vector type. UnboxExact gives null for an
    // object it does not accept, and that counts as unequal instead of raising.
    const T* value = static_cast<const T*>(UnboxExact(other, vurdel::ClassOf<T>()));
    if (value == nullptr)
        return false;
    for (int i = 0; i < N; ++i)
    {
        // Components are compared one by one through SingleEquals, with no distance tolerance.
        // Vectors that differ by 0.000001 in x can thus be equal under `==` and still be unequal
        // here. The first mismatch ends the loop.
        if (!SingleEquals((&self->x)[i], (&value->x)[i]))
            return false;
    }
    return true;
}

// The constructors fill storage the caller already owns, reached through self; they allocate
// nothing.
void Vector2_ctor(Vector2_t* self, float x, float y) { *self = {x, y}; }
void Vector3_ctor(Vector3_t* self, float x, float y, float z) { *self = {x, y, z}; }
// The two-argument form sets z to 0, so it also overwrites whatever z held before.
void Vector3_ctor2(Vector3_t* self, float x, float y) { *self = {x, y, 0.0f}; }
void Vector4_ctor(Vector4_t* self, float x, float y, float z, float w) { *self = {x, y, z, w}; }
}

// Index 0 is x and 1 is y; the range check sits in Component.
float Vector2_get_Item(Vector2_t* self, int32_t index) { return Component<Vector2_t, 2>(self, index); }
// Assigns through the reference Component returns, so the caller's own struct changes. An index
// that raises leaves it untouched.
void Vector2_set_Item(Vector2_t* self, int32_t index, float value) { Component<Vector2_t, 2>(self, index) = value; }
// The constant getters return by value: a caller may change its copy without altering the shared
// constant.
Vector2_t Vector2_get_zero() { return StaticsOf<Vector2_t>().zeroVector; }
Vector2_t Vector2_get_one() { return StaticsOf<Vector2_t>().oneVector; }
Vector2_t Vector2_get_up() { return StaticsOf<Vector2_t>().upVector; }
Vector2_t Vector2_get_right() { return StaticsOf<Vector2_t>().rightVector; }
bool Vector2_Equals(Vector2_t* self, VurdelObject* other) { return ComponentsEqual<Vector2_t, 2>(self, other); }
// Shifting y's hash makes the order of components count. With component hashes 1 and 3 the result
// is 1 ^ 12 = 13; swapped, it is 3 ^ 4 = 7.
int32_t Vector2_GetHashCode(Vector2_t* self) { return SingleHash(self->x) ^ ShiftLeft(SingleHash(self->y), 2); }
// Passes the address of x and a count of 2, so the formatter reads the floats in storage order.
VurdelString* Vector2_ToString(Vector2_t* self) { return FormatFloats(vurdel::ClassOf<Vector2_t>(), &self->x, 2); }

float Vector3_get_Item(Vector3_t* self, int32_t index) { return Component<Vector3_t, 3>(self, index); }
// The same write through a reference as for Vector2, with 2 as the highest index.
void Vector3_set_Item(Vector3_t* self, int32_t index, float value) { Component<Vector3_t, 3>(self, index) = value; }
Vector3_t Vector3_get_zero() { return StaticsOf<Vector3_t>().zeroVector; }
Vector3_t Vector3_get_one() { return StaticsOf<Vector3_t>().oneVector; }
Vector3_t Vector3_get_up() { return StaticsOf<Vector3_t>().upVector; }
Vector3_t Vector3_get_down() { return StaticsOf<Vector3_t>().downVector; }
Vector3_t Vector3_get_left() { return StaticsOf<Vector3_t>().leftVector; }
Vector3_t Vector3_get_right() { return StaticsOf<Vector3_t>().rightVector; }
Vector3_t Vector3_get_forward() { return StaticsOf<Vector3_t>().forwardVector; }
Vector3_t Vector3_get_back() { return StaticsOf<Vector3_t>().backVector; }
// Uses the exact comparison, in step with GetHashCode below, which also works on single
// components. Vectors that are merely `==` may hash differently.
bool Vector3_Equals(Vector3_t* self, VurdelObject* other) { return ComponentsEqual<Vector3_t, 3>(self, other); }
int32_t Vector3_GetHashCode(Vector3_t* self)
{
    // z's hash moves right while y's moves left, so the three contributions are offset from each
    // other. Component hashes 1, 3 and 8 give 1 ^ 12 ^ 2 = 15.
    return SingleHash(self->x) ^ ShiftLeft(SingleHash(self->y), 2) ^ (SingleHash(self->z) >> 2);
}
VurdelString* Vector3_ToString(Vector3_t* self) { return FormatFloats(vurdel::ClassOf<Vector3_t>(), &self->x, 3); }

// Index 3 reaches w, the last of the four adjacent floats.
float Vector4_get_Item(Vector4_t* self, int32_t index) { return Component<Vector4_t, 4>(self, index); }
void Vector4_set_Item(Vector4_t* self, int32_t index, float value) { Component<Vector4_t, 4>(self, index) = value; }
Vector4_t Vector4_get_zero() { return StaticsOf<Vector4_t>().zeroVector; }
bool Vector4_Equals(Vector4_t* self, VurdelObject* other) { return ComponentsEqual<Vector4_t, 4>(self, other); }
int32_t Vector4_GetHashCode(Vector4_t* self)
{
    // Extends the Vector3 mix with w's hash shifted right by one. Component hashes 1, 3, 8 and 32
    // give 1 ^ 12 ^ 2 ^ 16 = 31.
    return SingleHash(self->x) ^ ShiftLeft(SingleHash(self->y), 2) ^ (SingleHash(self->z) >> 2) ^ (SingleHash(self->w) >> 1);
}
// Vector4 prints with Quaternion's format text.
VurdelString* Vector4_ToString(Vector4_t* self) { return FormatFloats(vurdel::ClassOf<Quaternion_t>(), &self->x, 4); }

// Ties the managed declaration of Vector2 to the native struct and functions. Each entry pairs a
// managed signature with the member or function behind it, so the two sides must change together.
VURDEL_CLASS(Vector2_t, "KestuEngine.dll", "public struct KestuEngine.Vector2")
{
    VURDEL_FIELD("public float x", x);
    VURDEL_FIELD("public float y", y);
    VURDEL_STATIC_FIELD("private static readonly Vector2 zeroVector", zeroVector);
    VURDEL_STATIC_FIELD("private static readonly Vector2 oneVector", oneVector);
    VURDEL_STATIC_FIELD("private static readonly Vector2 upVector", upVector);
    VURDEL_STATIC_FIELD("private static readonly Vector2 downVector", downVector);
    VURDEL_STATIC_FIELD("private static readonly Vector2 leftVector", leftVector);
    VURDEL_STATIC_FIELD("private static readonly Vector2 rightVector", rightVector);
    VURDEL_STATIC_FIELD("private static readonly Vector2 positiveInfinityVector", positiveInfinityVector);
    VURDEL_STATIC_FIELD("private static readonly Vector2 negativeInfinityVector", negativeInfinityVector);
    // In .NET formatting F1 means one decimal place: x = 1 and y = 2.5 read as (1.0, 2.5).
    VURDEL_CONSTANT("private const string FormatText = \"({0:F1}, {1:F1})\"");
    VURDEL_CONSTANT("private const string IndexError = \"Invalid Vector2 index!\"");
    VURDEL_METHOD("private static .cctor()", Vector2_cctor);
    VURDEL_METHOD("public .ctor(float x, float y)", Vector2_ctor);
    VURDEL_METHOD("public float get_Item(int index)", Vector2_get_Item);
    VURDEL_METHOD("public void set_Item(int index, float value)", Vector2_set_Item);
    // From here to the conversions, most entries bind inline functions from the header, so scripts
    // and native callers run the same arithmetic.
    VURDEL_METHOD("public static Vector2 Scale(Vector2 a, Vector2 b)", Vector2_Scale);
    VURDEL_METHOD("public static float Dot(Vector2 lhs, Vector2 rhs)", Vector2_Dot);
    VURDEL_METHOD("public float get_magnitude()", Vector2_get_magnitude);
    VURDEL_METHOD("public float get_sqrMagnitude()", Vector2_get_sqrMagnitude);
    VURDEL_METHOD("public void Normalize()", Vector2_Normalize);
    VURDEL_METHOD("public Vector2 get_normalized()", Vector2_get_normalized);
    VURDEL_METHOD("public static Vector2 get_zero()", Vector2_get_zero);
    VURDEL_METHOD("public static Vector2 get_one()", Vector2_get_one);
    VURDEL_METHOD("public static Vector2 get_up()", Vector2_get_up);
    VURDEL_METHOD("public static Vector2 get_right()", Vector2_get_right);
    VURDEL_METHOD("public static Vector2 op_Addition(Vector2 a, Vector2 b)", Vector2_op_Addition);
    VURDEL_METHOD("public static Vector2 op_Subtraction(Vector2 a, Vector2 b)", Vector2_op_Subtraction);
    VURDEL_METHOD("public static Vector2 op_Multiply(Vector2 a, float d)", Vector2_op_Multiply);
    VURDEL_METHOD("public static Vector2 op_Division(Vector2 a, float d)", Vector2_op_Division);
    VURDEL_METHOD("public static bool op_Equality(Vector2 lhs, Vector2 rhs)", Vector2_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Vector2 lhs, Vector2 rhs)", Vector2_op_Inequality);
    // The two op_Implicit entries differ in direction, so each needs a native function with its
    // own name: this one drops z, the next sets it to 0.
    VURDEL_METHOD("public static Vector2 op_Implicit(Vector3 v)", Vector2_op_Implicit_FromVector3);
    VURDEL_METHOD("public static Vector3 op_Implicit(Vector2 v)", Vector2_op_Implicit_ToVector3);
    VURDEL_METHOD("public override bool Equals(object other)", Vector2_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Vector2_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Vector2_ToString);
}

// Vector3's table follows the same pairing and adds interpolation, distance, clamping and the
// component-wise Min and Max.
VURDEL_CLASS(Vector3_t, "KestuEngine.dll", "public struct KestuEngine.Vector3")
{
    VURDEL_FIELD("public float x", x);
    VURDEL_FIELD("public float y", y);
    VURDEL_FIELD("public float z", z);
    VURDEL_STATIC_FIELD("private static readonly Vector3 zeroVector", zeroVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 oneVector", oneVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 upVector", upVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 downVector", downVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 leftVector", leftVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 rightVector", rightVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 forwardVector", forwardVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 backVector", backVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 positiveInfinityVector", positiveInfinityVector);
    VURDEL_STATIC_FIELD("private static readonly Vector3 negativeInfinityVector", negativeInfinityVector);
    VURDEL_CONSTANT("private const string FormatText = \"({0:F1}, {1:F1}, {2:F1})\"");
    VURDEL_CONSTANT("private const string IndexError = \"Invalid Vector3 index!\"");
    VURDEL_METHOD("private static .cctor()", Vector3_cctor);
    // Both constructors share the managed name .ctor and are told apart by their parameters; the
    // native names Vector3_ctor and Vector3_ctor2 keep them distinct in C++.
    VURDEL_METHOD("public .ctor(float x, float y, float z)", Vector3_ctor);
    VURDEL_METHOD("public .ctor(float x, float y)", Vector3_ctor2);
    VURDEL_METHOD("public float get_Item(int index)", Vector3_get_Item);
    VURDEL_METHOD("public void set_Item(int index, float value)", Vector3_set_Item);
    VURDEL_METHOD("public static Vector3 Lerp(Vector3 a, Vector3 b, float t)", Vector3_Lerp);
    VURDEL_METHOD("public static float Dot(Vector3 lhs, Vector3 rhs)", Vector3_Dot);
    // Length is offered twice, as a static method taking a value and as a property taking the
    // instance. Both end in Vector3_Magnitude, so they agree.
    VURDEL_METHOD("public static float Magnitude(Vector3 a)", Vector3_Magnitude);
    VURDEL_METHOD("public static float SqrMagnitude(Vector3 a)", Vector3_SqrMagnitude);
    VURDEL_METHOD("public float get_magnitude()", Vector3_get_magnitude);
    VURDEL_METHOD("public float get_sqrMagnitude()", Vector3_get_sqrMagnitude);
    VURDEL_METHOD("public static float Distance(Vector3 a, Vector3 b)", Vector3_Distance);
    VURDEL_METHOD("public static Vector3 Normalize(Vector3 value)", Vector3_Normalize);
    VURDEL_METHOD("public Vector3 get_normalized()", Vector3_get_normalized);
    VURDEL_METHOD("public static Vector3 ClampLength(Vector3 vector, float maxLength)", Vector3_ClampLength);
    VURDEL_METHOD("public static Vector3 Min(Vector3 lhs, Vector3 rhs)", Vector3_Min);
    VURDEL_METHOD("public static Vector3 Max(Vector3 lhs, Vector3 rhs)", Vector3_Max);
    VURDEL_METHOD("public static Vector3 get_zero()", Vector3_get_zero);
    VURDEL_METHOD("public static Vector3 get_one()", Vector3_get_one);
    VURDEL_METHOD("public static Vector3 get_up()", Vector3_get_up);
    VURDEL_METHOD("public static Vector3 get_down()", Vector3_get_down);
    VURDEL_METHOD("public static Vector3 get_left()", Vector3_get_left);
    VURDEL_METHOD("public static Vector3 get_right()", Vector3_get_right);
    VURDEL_METHOD("public static Vector3 get_forward()", Vector3_get_forward);
    VURDEL_METHOD("public static Vector3 get_back()", Vector3_get_back);
    VURDEL_METHOD("public static Vector3 op_Addition(Vector3 a, Vector3 b)", Vector3_op_Addition);
    VURDEL_METHOD("public static Vector3 op_Subtraction(Vector3 a, Vector3 b)", Vector3_op_Subtraction);
    VURDEL_METHOD("public static Vector3 op_Multiply(Vector3 a, float d)", Vector3_op_Multiply);
    VURDEL_METHOD("public static Vector3 op_Division(Vector3 a, float d)", Vector3_op_Division);
    VURDEL_METHOD("public static bool op_Equality(Vector3 lhs, Vector3 rhs)", Vector3_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Vector3 lhs, Vector3 rhs)", Vector3_op_Inequality);
    VURDEL_METHOD("public override bool Equals(object other)", Vector3_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Vector3_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Vector3_ToString);
}

// Vector4 has a shorter table: `==` is bound here without a matching `!=`, and subtraction and
// division are the only arithmetic operators.
VURDEL_CLASS(Vector4_t, "KestuEngine.dll", "public struct KestuEngine.Vector4")
{
    VURDEL_FIELD("public float x", x);
    VURDEL_FIELD("public float y", y);
    VURDEL_FIELD("public float z", z);
    VURDEL_FIELD("public float w", w);
    VURDEL_STATIC_FIELD("private static readonly Vector4 zeroVector", zeroVector);
    VURDEL_STATIC_FIELD("private static readonly Vector4 oneVector", oneVector);
    VURDEL_STATIC_FIELD("private static readonly Vector4 positiveInfinityVector", positiveInfinityVector);
    VURDEL_STATIC_FIELD("private static readonly Vector4 negativeInfinityVector", negativeInfinityVector);
    // Only the index message is declared as a constant; the text for ToString belongs to
    // Quaternion.
    VURDEL_CONSTANT("private const string IndexError = \"Invalid Vector4 index!\"");
    VURDEL_METHOD("private static .cctor()", Vector4_cctor);
    VURDEL_METHOD("public .ctor(float x, float y, float z, float w)", Vector4_ctor);
    VURDEL_METHOD("public float get_Item(int index)", Vector4_get_Item);
    VURDEL_METHOD("public void set_Item(int index, float value)", Vector4_set_Item);
    VURDEL_METHOD("public static float Dot(Vector4 a, Vector4 b)", Vector4_Dot);
    VURDEL_METHOD("public static float SqrMagnitude(Vector4 a)", Vector4_SqrMagnitude);
    VURDEL_METHOD("public float get_sqrMagnitude()", Vector4_get_sqrMagnitude);
    VURDEL_METHOD("public static Vector4 get_zero()", Vector4_get_zero);
    VURDEL_METHOD("public static Vector4 op_Subtraction(Vector4 a, Vector4 b)", Vector4_op_Subtraction);
    VURDEL_METHOD("public static Vector4 op_Division(Vector4 a, float d)", Vector4_op_Division);
    VURDEL_METHOD("public static bool op_Equality(Vector4 lhs, Vector4 rhs)", Vector4_op_Equality);
    VURDEL_METHOD("public static Vector4 op_Implicit(Vector3 v)", Vector4_op_Implicit_FromVector3);
    VURDEL_METHOD("public override bool Equals(object other)", Vector4_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Vector4_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Vector4_ToString);
}
}
