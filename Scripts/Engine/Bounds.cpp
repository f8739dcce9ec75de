/*
 * Implements an axis-aligned box kept as a centre and extents, where the extents are half the
 * size. Size, minimum and maximum are not stored: they are worked out from those two fields on
 * every read, and their setters convert back. Growing the box goes through its corners and ends in
 * the same min/max setter that scripts can call. The class table at the end exposes the fields,
 * the methods and the format text.
 */
#include "Scripts/Engine/Bounds.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
namespace
{
Vector3_t Bounds_get_center(Bounds_t* self) { return self->m_Center; }
void Bounds_set_center(Bounds_t* self, Vector3_t value) { self->m_Center = value; }
Vector3_t Bounds_get_extents(Bounds_t* self) { return self->m_Extents; }
void Bounds_set_extents(Bounds_t* self, Vector3_t value) { self->m_Extents = value; }

// Vector3.Equals of two values: exact, NaN equal to NaN.
bool SameVector(const Vector3_t& a, const Vector3_t& b) { return SingleEquals(a.x, b.x) && SingleEquals(a.y, b.y) && SingleEquals(a.z, b.z); }
}

// Takes the full size and stores half of it: a size of (2, 4, 6) gives extents of (1, 2, 3), and
// get_size doubles them back.
void Bounds_ctor(Bounds_t* self, Vector3_t center, Vector3_t size)
{
    self->m_Center = center;
    self->m_Extents = Vector3_op_Multiply(size, 0.5f);
}
Vector3_t Bounds_get_size(Bounds_t* self) { return Vector3_op_Multiply(self->m_Extents, 2.0f); }
void Bounds_set_size(Bounds_t* self, Vector3_t value) { self->m_Extents = Vector3_op_Multiply(value, 0.5f); }
Vector3_t Bounds_get_min(Bounds_t* self) { return Vector3_op_Subtraction(self->m_Center, self->m_Extents); }
Vector3_t Bounds_get_max(Bounds_t* self) { return Vector3_op_Addition(self->m_Center, self->m_Extents); }

// The extents are set first because the centre is then derived from them. With min (0, 0, 0) and
// max (4, 2, 2) the extents become (2, 1, 1) and the centre (2, 1, 1).
void Bounds_SetMinMax(Bounds_t* self, Vector3_t min, Vector3_t max)
{
    self->m_Extents = Vector3_op_Multiply(Vector3_op_Subtraction(max, min), 0.5f);
    self->m_Center = Vector3_op_Addition(min, self->m_Extents);
}

// Both corners are read before either is written; inverted boxes stay as they are.
void Bounds_Encapsulate(Bounds_t* self, Vector3_t point)
{
    const Vector3_t min = Vector3_Min(Bounds_get_min(self), point);
    const Vector3_t max = Vector3_Max(Bounds_get_max(self), point);
    // For a box centred on the origin with extents (1, 1, 1) and the point (3, 0, 0), the corners
    // become (-1, -1, -1) and (3, 1, 1), so the centre moves to (1, 0, 0) and the extents to (2,
    // 1, 1).
    Bounds_SetMinMax(self, min, max);
}

// The shift keeps equal centre and extents from cancelling out: if both hash to 5, the result is 5
// ^ 20 = 17, where a plain XOR would give 0.
int32_t Bounds_GetHashCode(Bounds_t* self) { return Vector3_GetHashCode(&self->m_Center) ^ ShiftLeft(Vector3_GetHashCode(&self->m_Extents), 2); }

bool Bounds_Equals(Bounds_t* self, VurdelObject* other)
{
    const auto* that = static_cast<const Bounds_t*>(UnboxExact(other, vurdel::ClassOf<Bounds_t>()));
    // The null test comes first, so an object that does not unbox to a Bounds compares unequal and
    // its fields are never read.
    return that != nullptr && SameVector(self->m_Center, that->m_Center) && SameVector(self->m_Extents, that->m_Extents);
}

bool Bounds_op_Equality(Bounds_t lhs, Bounds_t rhs)
{
    return Vector3_op_Equality(lhs.m_Center, rhs.m_Center) && Vector3_op_Equality(lhs.m_Extents, rhs.m_Extents);
}
// Defined as the negation, so the two operators cannot disagree.
bool Bounds_op_Inequality(Bounds_t lhs, Bounds_t rhs) { return !Bounds_op_Equality(lhs, rhs); }

VurdelString* Bounds_ToString(Bounds_t* self)
{
    VURDEL_METHOD_FRAME(Bounds_ToString);
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 2);
    // Format takes objects, so each vector is boxed, which copies it. The text shows extents, not
    // size: a box built with size (2, 4, 6) prints (1, 2, 3).
    vurdel::ArraySetReference(args, 0, vurdel::Box(vurdel::ClassOf<Vector3_t>(), &self->m_Center));
    vurdel::ArraySetReference(args, 1, vurdel::Box(vurdel::ClassOf<Vector3_t>(), &self->m_Extents));
    return KestuString_Format(ClassLiteral(vurdel::ClassOf<Bounds_t>(), "FormatText"), args);
}

VURDEL_CLASS(Bounds_t, "KestuEngine.dll", "public struct KestuEngine.Bounds")
{
    VURDEL_FIELD("private Vector3 m_Center", m_Center);
    VURDEL_FIELD("private Vector3 m_Extents", m_Extents);
    // Bounds_ToString reads this by name; {0} is the centre and {1} the extents, in the order the
    // array is filled.
    VURDEL_CONSTANT("private const string FormatText = \"Bounds(centre {0}, extents {1})\"");
    VURDEL_METHOD("public .ctor(Vector3 center, Vector3 size)", Bounds_ctor);
    VURDEL_METHOD("public Vector3 get_center()", Bounds_get_center);
    VURDEL_METHOD("public void set_center(Vector3 value)", Bounds_set_center);
    VURDEL_METHOD("public Vector3 get_extents()", Bounds_get_extents);
    VURDEL_METHOD("public void set_extents(Vector3 value)", Bounds_set_extents);
    VURDEL_METHOD("public Vector3 get_size()", Bounds_get_size);
    VURDEL_METHOD("public void set_size(Vector3 value)", Bounds_set_size);
    VURDEL_METHOD("public Vector3 get_min()", Bounds_get_min);
    VURDEL_METHOD("public Vector3 get_max()", Bounds_get_max);
    VURDEL_METHOD("public void SetMinMax(Vector3 min, Vector3 max)", Bounds_SetMinMax);
    VURDEL_METHOD("public void Encapsulate(Vector3 point)", Bounds_Encapsulate);
    VURDEL_METHOD("public static bool op_Equality(Bounds lhs, Bounds rhs)", Bounds_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Bounds lhs, Bounds rhs)", Bounds_op_Inequality);
    VURDEL_METHOD("public override bool Equals(object other)", Bounds_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Bounds_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Bounds_ToString);
}
}
