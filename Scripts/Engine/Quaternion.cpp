/*
 * Builds, interpolates, inverts, compares, hashes and prints rotations, and registers the struct
 * with the Vurdel runtime. A public function that needs the engine takes its arguments by value,
 * hands their addresses to the matching INTERNAL_CALL_ form and returns the local that the call
 * filled. Equality by value and hashing are worked out here from the four floats, while the dot
 * product and both products come inline from the header. The casts to the engine's math types
 * depend on equal layouts, so the two sides have to change together.
 */
#include "Scripts/Engine/Quaternion.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

// Quaternion_t pointers are passed on as Quaternionf pointers, so both structs must be four packed
// floats: 4 × 4 = 16 bytes. Only the size and the place of w are checked; x, y and z must be kept
// in the same order by hand.
static_assert(sizeof(KestuEngine::Quaternion_t) == sizeof(Quaternionf) && sizeof(KestuEngine::Quaternion_t) == 16);
static_assert(offsetof(KestuEngine::Quaternion_t, w) == offsetof(Quaternionf, w));

namespace KestuEngine
{
// Storage behind the managed static field. The static constructor fills it through
// StaticStorageOf, and Quaternion_get_identity reads it through StaticsOf.
struct Quaternion_t::Statics
{
    Quaternion_t identityQuaternion;
};

namespace
{
// With w = 1 and the rest 0, a product returns its other operand: a.x * 1 + 0 gives a.x, and so on
// for each component.
void Quaternion_cctor() { StaticStorageOf<Quaternion_t>().identityQuaternion = {0.0f, 0.0f, 0.0f, 1.0f}; }
void Quaternion_ctor(Quaternion_t* self, float x, float y, float z, float w) { *self = {x, y, z, w}; }

// The INTERNAL_CALL_ forms: value arguments by the address of a local copy,
// the result through the last by-reference parameter, zero-filled first.
void INTERNAL_CALL_AngleAxis(float angle, Vector3_t* axis, Quaternion_t* value)
{
    // The text spells out the managed signature, with System.Single for float and & for a
    // by-reference parameter. A change to the parameters has to be made in both places.
    KESTU_ICALL(ApplicationAndInputInternalCalls,
                "KestuEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,KestuEngine.Vector3&,KestuEngine.Quaternion&)")(
        angle, reinterpret_cast<const Vector3f*>(axis), reinterpret_cast<Quaternionf*>(value));
}
// Both vectors have the same type, so the compiler does not notice if forwards and upwards are
// swapped; the order must follow the signature text.
void INTERNAL_CALL_LookRotation(Vector3_t* forward, Vector3_t* upwards, Quaternion_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls,
                "KestuEngine.Quaternion::INTERNAL_CALL_LookRotation(KestuEngine.Vector3&,KestuEngine.Vector3&,KestuEngine.Quaternion&)")(
        reinterpret_cast<const Vector3f*>(forward), reinterpret_cast<const Vector3f*>(upwards), reinterpret_cast<Quaternionf*>(value));
}
// The factor sits between the inputs and the result, as in the managed signature.
void INTERNAL_CALL_Lerp(Quaternion_t* a, Quaternion_t* b, float t, Quaternion_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls,
                "KestuEngine.Quaternion::INTERNAL_CALL_Lerp(KestuEngine.Quaternion&,KestuEngine.Quaternion&,System.Single,KestuEngine.Quaternion&)")(
        reinterpret_cast<const Quaternionf*>(a), reinterpret_cast<const Quaternionf*>(b), t, reinterpret_cast<Quaternionf*>(value));
}
void INTERNAL_CALL_Inverse(Quaternion_t* rotation, Quaternion_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Quaternion::INTERNAL_CALL_Inverse(KestuEngine.Quaternion&,KestuEngine.Quaternion&)")(
        reinterpret_cast<const Quaternionf*>(rotation), reinterpret_cast<Quaternionf*>(value));
}
// Expects radians; Quaternion_Euler converts before it gets here.
void INTERNAL_CALL_Internal_FromEulerRad(Vector3_t* euler, Quaternion_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls,
                "KestuEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(KestuEngine.Vector3&,KestuEngine.Quaternion&)")(
        reinterpret_cast<const Vector3f*>(euler), reinterpret_cast<Quaternionf*>(value));
}
}

// Returns a copy, so a caller that changes its value leaves the shared identity as it was.
Quaternion_t Quaternion_get_identity() { return StaticsOf<Quaternion_t>().identityQuaternion; }

// The angle goes to the engine unchanged; unlike Quaternion_Euler, no unit conversion happens on
// this side.
Quaternion_t Quaternion_AngleAxis(float angle, Vector3_t axis)
{
    Quaternion_t value{};
    INTERNAL_CALL_AngleAxis(angle, &axis, &value);
    return value;
}

// The addresses passed on are those of the by-value parameters, so the caller's vectors are out of
// the engine's reach.
Quaternion_t Quaternion_LookRotation(Vector3_t forward, Vector3_t upwards)
{
    Quaternion_t value{};
    INTERNAL_CALL_LookRotation(&forward, &upwards, &value);
    return value;
}

Quaternion_t Quaternion_LookRotation1(Vector3_t forward) { return Quaternion_LookRotation(forward, Vector3_get_up()); }

// The factor is handed on as given; no clamping to 0..1 happens here.
Quaternion_t Quaternion_Lerp(Quaternion_t a, Quaternion_t b, float t)
{
    Quaternion_t value{};
    INTERNAL_CALL_Lerp(&a, &b, t, &value);
    return value;
}

Quaternion_t Quaternion_Inverse(Quaternion_t rotation)
{
    Quaternion_t value{};
    INTERNAL_CALL_Inverse(&rotation, &value);
    return value;
}

Quaternion_t Quaternion_Internal_FromEulerRad(Vector3_t euler)
{
    Quaternion_t value{};
    INTERNAL_CALL_Internal_FromEulerRad(&euler, &value);
    return value;
}

// Takes degrees. The three angles are scaled together as one vector: (90, 0, 0) becomes about
// (1.5708, 0, 0) before the engine call.
Quaternion_t Quaternion_Euler(float x, float y, float z)
{
    return Quaternion_Internal_FromEulerRad(Vector3_op_Multiply(Vector3_t{x, y, z}, kDegreesToRadians));
}

// Compares component by component, which is stricter than the dot-product test of `==`: (0, 0, 0,
// 1) and (0, 0, 0, 0.9999995) pass `==` but differ here. The all-zero quaternion goes the other
// way: it equals itself here, yet its dot product of 0 fails `==`. A null from UnboxExact gives
// false.
bool Quaternion_Equals(Quaternion_t* self, VurdelObject* other)
{
    const Quaternion_t* value = static_cast<const Quaternion_t*>(UnboxExact(other, vurdel::ClassOf<Quaternion_t>()));
    return value != nullptr && SingleEquals(self->x, value->x) && SingleEquals(self->y, value->y) && SingleEquals(self->z, value->z) &&
           SingleEquals(self->w, value->w);
}

// Uses the same four components as Quaternion_Equals. The differing shifts make the position of a
// value count, so swapping x and y normally changes the hash. Two quaternions that only pass `==`
// can hash differently.
int32_t Quaternion_GetHashCode(Quaternion_t* self)
{
    return SingleHash(self->x) ^ ShiftLeft(SingleHash(self->y), 2) ^ (SingleHash(self->z) >> 2) ^ (SingleHash(self->w) >> 1);
}

// Reads four floats starting at x, so the fields must stay adjacent and in this order. The count
// matches the four placeholders of FormatText, each with one decimal.
VurdelString* Quaternion_ToString(Quaternion_t* self) { return FormatFloats(vurdel::ClassOf<Quaternion_t>(), &self->x, 4); }

// Ties each managed signature to its function. Overloads such as the two LookRotation forms share
// a managed name and are told apart by the parameter list in the text, so each text must stay
// paired with the right C++ function.
VURDEL_CLASS(Quaternion_t, "KestuEngine.dll", "public struct KestuEngine.Quaternion")
{
    VURDEL_FIELD("public float x", x);
    VURDEL_FIELD("public float y", y);
    VURDEL_FIELD("public float z", z);
    VURDEL_FIELD("public float w", w);
    VURDEL_STATIC_FIELD("private static readonly Quaternion identityQuaternion", identityQuaternion);
    VURDEL_CONSTANT("private const string FormatText = \"({0:F1}, {1:F1}, {2:F1}, {3:F1})\"");
    VURDEL_METHOD("private static .cctor()", Quaternion_cctor);
    VURDEL_METHOD("public .ctor(float x, float y, float z, float w)", Quaternion_ctor);
    VURDEL_METHOD("public static Quaternion get_identity()", Quaternion_get_identity);
    VURDEL_METHOD("public static Quaternion AngleAxis(float angle, Vector3 axis)", Quaternion_AngleAxis);
    VURDEL_METHOD("private static void INTERNAL_CALL_AngleAxis(float angle, ref Vector3 axis, ref Quaternion value)", INTERNAL_CALL_AngleAxis);
    VURDEL_METHOD("public static Quaternion LookRotation(Vector3 forward, Vector3 upwards)", Quaternion_LookRotation);
    VURDEL_METHOD("public static Quaternion LookRotation(Vector3 forward)", Quaternion_LookRotation1);
    VURDEL_METHOD("private static void INTERNAL_CALL_LookRotation(ref Vector3 forward, ref Vector3 upwards, ref Quaternion value)",
                  INTERNAL_CALL_LookRotation);
    VURDEL_METHOD("public static Quaternion Lerp(Quaternion a, Quaternion b, float t)", Quaternion_Lerp);
    VURDEL_METHOD("private static void INTERNAL_CALL_Lerp(ref Quaternion a, ref Quaternion b, float t, ref Quaternion value)", INTERNAL_CALL_Lerp);
    VURDEL_METHOD("public static Quaternion Inverse(Quaternion rotation)", Quaternion_Inverse);
    VURDEL_METHOD("private static void INTERNAL_CALL_Inverse(ref Quaternion rotation, ref Quaternion value)", INTERNAL_CALL_Inverse);
    VURDEL_METHOD("public static Quaternion Euler(float x, float y, float z)", Quaternion_Euler);
    VURDEL_METHOD("private static Quaternion Internal_FromEulerRad(Vector3 euler)", Quaternion_Internal_FromEulerRad);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_FromEulerRad(ref Vector3 euler, ref Quaternion value)",
                  INTERNAL_CALL_Internal_FromEulerRad);
    VURDEL_METHOD("public static float Dot(Quaternion a, Quaternion b)", Quaternion_Dot);
    VURDEL_METHOD("public static Quaternion op_Multiply(Quaternion lhs, Quaternion rhs)", Quaternion_op_Multiply);
    VURDEL_METHOD("public static Vector3 op_Multiply(Quaternion rotation, Vector3 point)", Quaternion_op_MultiplyVector);
    VURDEL_METHOD("public static bool op_Equality(Quaternion lhs, Quaternion rhs)", Quaternion_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Quaternion lhs, Quaternion rhs)", Quaternion_op_Inequality);
    VURDEL_METHOD("public override bool Equals(object other)", Quaternion_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Quaternion_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Quaternion_ToString);
}
}
