/*
 * Implements the managed rectangle, ray, raycast hit, integer range and random number types and
 * registers them with the Vurdel runtime. A rectangle stores an origin and extents, and its far
 * edges are added up on each read, so an edge setter has to rewrite the extent, and for the near
 * edges the origin too. Rays are normalised on construction, which lets PointAlong treat its
 * argument as a length. Random numbers come from engine internal calls, and the layout asserts pin
 * the structs to fixed sizes and offsets.
 */
#include "Scripts/Engine/Rect.h"

#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

// Rect_t has to match the engine's Rectf field for field: four floats of 4 bytes, with height
// last.
static_assert(sizeof(KestuEngine::Rect_t) == sizeof(Rectf) && sizeof(KestuEngine::Rect_t) == 16);
static_assert(offsetof(KestuEngine::Rect_t, height) == offsetof(Rectf, height));
// Two vectors of 12 bytes each, the origin first, give the 24.
static_assert(sizeof(KestuEngine::Ray_t) == sizeof(Ray) && sizeof(KestuEngine::Ray_t) == 24);
static_assert(offsetof(KestuEngine::Ray_t, direction) == offsetof(Ray, direction));
// Point (12), normal (12) and face ID (4) put the distance at 28. The distance (4) and the UV pair
// (8) bring the collider reference to 40, and its 8 bytes end the struct at 48. The figures
// therefore assume 64-bit pointers.
static_assert(sizeof(KestuEngine::RaycastHit_t) == 48 && offsetof(KestuEngine::RaycastHit_t, m_Distance) == 28 &&
              offsetof(KestuEngine::RaycastHit_t, m_Collider) == 40);
// The centroid fills the first 8 bytes, so the point starts at 8 and the normal at 16. Distance
// and fraction follow at 24 and 28, and the collider reference at 32.
static_assert(sizeof(KestuEngine::RaycastHit2D_t) == 40 && offsetof(KestuEngine::RaycastHit2D_t, m_Point) == 8 &&
              offsetof(KestuEngine::RaycastHit2D_t, m_Distance) == 24 && offsetof(KestuEngine::RaycastHit2D_t, m_Collider) == 32);

namespace KestuEngine
{
namespace
{
// Extents are stored as given; a negative width or height is accepted and kept.
void Rect_ctor(Rect_t* self, float x, float y, float width, float height) { *self = {x, y, width, height}; }
float Rect_get_x(Rect_t* self) { return self->x; }
void Rect_set_x(Rect_t* self, float value) { self->x = value; }
float Rect_get_y(Rect_t* self) { return self->y; }
void Rect_set_y(Rect_t* self, float value) { self->y = value; }
float Rect_get_width(Rect_t* self) { return self->width; }
// Changes the extent alone, so the left edge stays and the right edge moves. Rect_set_xMin is the
// one that holds the right edge.
void Rect_set_width(Rect_t* self, float value) { self->width = value; }
float Rect_get_height(Rect_t* self) { return self->height; }
void Rect_set_height(Rect_t* self, float value) { self->height = value; }
Vector2_t Rect_get_position(Rect_t* self) { return {self->x, self->y}; }
Vector2_t Rect_get_size(Rect_t* self) { return {self->width, self->height}; }
// Half the extent from the origin: x = 10 with width 4 gives 12. With a negative width the centre
// still falls midway between the two edges.
Vector2_t Rect_get_center(Rect_t* self) { return {self->x + self->width * 0.5f, self->y + self->height * 0.5f}; }
Vector2_t Rect_get_min(Rect_t* self) { return {self->x, self->y}; }
// Origin plus extent with no ordering, so a negative extent makes this corner smaller than the one
// from Rect_get_min.
Vector2_t Rect_get_max(Rect_t* self) { return {self->x + self->width, self->y + self->height}; }
float Rect_get_xMin(Rect_t* self) { return self->x; }
float Rect_get_yMin(Rect_t* self) { return self->y; }
float Rect_get_xMax(Rect_t* self) { return self->x + self->width; }
float Rect_get_yMax(Rect_t* self) { return self->y + self->height; }
// Defined as the negation of `==`, so a rectangle with a NaN field is unequal even to itself.
bool Rect_op_Inequality(Rect_t a, Rect_t b) { return !Rect_op_Equality(a, b); }

// A rectangle with non-negative extents: a negative width or height moves
// the origin to the other edge.
Rect_t OrderMinMax(Rect_t rect)
{
    // True when the width is negative. For x = 5 and width = -3 the origin becomes 2 and the width
    // 3, covering the same span. A NaN fails the test and leaves the axis unchanged.
    if (rect.x > rect.x + rect.width)
    {
        const float x = rect.x + rect.width;
        // The width needs the old origin, so it must be computed before rect.x is overwritten.
        rect.width = rect.x - x;
        rect.x = x;
    }
    // The vertical axis is handled on its own: y = 1 with height -4 becomes y = -3 with height 4,
    // whatever happened to x.
    if (rect.y > rect.y + rect.height)
    {
        const float y = rect.y + rect.height;
        rect.height = rect.y - y;
        rect.y = y;
    }
    return rect;
}

Vector3_t Ray_get_origin(Ray_t* self) { return self->origin; }
// The direction as Ray_ctor stored it, already normalised, not the vector the caller passed in.
Vector3_t Ray_get_direction(Ray_t* self) { return self->direction; }

// The hit structs are registered with private fields and getters alone, without constructor or
// setter, so for managed code a hit is read-only.
Vector3_t RaycastHit_get_point(RaycastHit_t* self) { return self->m_Point; }
Vector3_t RaycastHit_get_normal(RaycastHit_t* self) { return self->m_Normal; }
float RaycastHit_get_distance(RaycastHit_t* self) { return self->m_Distance; }
VurdelObject* RaycastHit_get_collider(RaycastHit_t* self) { return self->m_Collider; }
Vector2_t RaycastHit2D_get_point(RaycastHit2D_t* self) { return self->m_Point; }
Vector2_t RaycastHit2D_get_normal(RaycastHit2D_t* self) { return self->m_Normal; }
float RaycastHit2D_get_distance(RaycastHit2D_t* self) { return self->m_Distance; }
VurdelObject* RaycastHit2D_get_collider(RaycastHit2D_t* self) { return self->m_Collider; }
}

// Ordering is done on copies, so the caller's rectangle keeps its negative extents. Take x = 5,
// width = -3 against x = 3, width = 1: the plain test asks whether 4 > 5 and fails, while the
// ordered one compares 2..5 with 3..4 and finds an overlap on that axis.
bool Rect_OverlapsInverse(Rect_t* self, Rect_t other, bool allowInverse)
{
    Rect_t rect = *self;
    if (allowInverse)
    {
        rect = OrderMinMax(rect);
        other = OrderMinMax(other);
    }
    return Rect_Overlaps(&rect, other);
}

// Moves the left edge and holds the right one. With x = 2 and width = 8 the right edge is 10;
// setting 4 gives width 6. The width has to be set first, because it is derived from the old x. A
// value past the right edge, such as 12, leaves a negative width of -2.
void Rect_set_xMin(Rect_t* self, float value)
{
    self->width = (self->x + self->width) - value;
    self->x = value;
}
// The vertical counterpart, with the same order of steps: y = 1 and height = 4 end at 5, so
// setting 3 gives height 2.
void Rect_set_yMin(Rect_t* self, float value)
{
    self->height = (self->y + self->height) - value;
    self->y = value;
}
// Moves the far edge while the origin stays. Since the near-edge setter holds the far edge, both
// can be set in either order with the same result, rounding aside. A value below the origin gives
// a negative extent.
void Rect_set_xMax(Rect_t* self, float value) { self->width = value - self->x; }
void Rect_set_yMax(Rect_t* self, float value) { self->height = value - self->y; }

// Exact comparison of all four fields, without the tolerance that quaternions have. Two rectangles
// covering the same area with opposite signs of width are unequal.
bool Rect_op_Equality(Rect_t a, Rect_t b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

// Only a boxed Rect can match: a null from UnboxExact ends the comparison with false before any
// field is read.
bool Rect_Equals(Rect_t* self, VurdelObject* other)
{
    const Rect_t* value = static_cast<const Rect_t*>(UnboxExact(other, vurdel::ClassOf<Rect_t>()));
    return value != nullptr && SingleEquals(self->x, value->x) && SingleEquals(self->y, value->y) &&
           SingleEquals(self->width, value->width) && SingleEquals(self->height, value->height);
}

// The order is x, width, y, height, not the order of the fields. Changing it or the shifts would
// change the hash values that managed code sees.
int32_t Rect_GetHashCode(Rect_t* self)
{
    return SingleHash(self->x) ^ ShiftLeft(SingleHash(self->width), 2) ^ (SingleHash(self->y) >> 2) ^ (SingleHash(self->height) >> 1);
}

// Reads four adjacent floats from x on, in the order of the placeholders: x, y, width, height.
VurdelString* Rect_ToString(Rect_t* self) { return FormatFloats(vurdel::ClassOf<Rect_t>(), &self->x, 4); }

// The origin is kept as given. The direction is normalised here because the getter and
// Ray_PointAlong use it without another check.
void Ray_ctor(Ray_t* self, Vector3_t origin, Vector3_t direction)
{
    self->origin = origin;
    self->direction = Vector3_get_normalized(&direction);
}

// With a unit direction the argument is a real distance: origin (1, 0, 0), direction (0, 0, 1) and
// 5 give (1, 0, 5). A negative distance lands behind the origin, and a zero direction returns the
// origin itself.
Vector3_t Ray_PointAlong(Ray_t* self, float distance) { return Vector3_op_Addition(self->origin, Vector3_op_Multiply(self->direction, distance)); }

VurdelString* Ray_ToString(Ray_t* self)
{
    // The format arguments travel in an object array, so each vector is boxed first. Slot 0 is the
    // origin and slot 1 the direction, matching {0} and {1} in FormatText.
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 2);
    vurdel::ArraySetReference(args, 0, vurdel::Box(vurdel::ClassOf<Vector3_t>(), &self->origin));
    vurdel::ArraySetReference(args, 1, vurdel::Box(vurdel::ClassOf<Vector3_t>(), &self->direction));
    // Looks the text up by name; it must stay the name of the constant registered for Ray_t below.
    return KestuString_Format(ClassLiteral(vurdel::ClassOf<Ray_t>(), "FormatText"), args);
}

// One past the last index: start 3 and length 4 give 7. The sum is made in unsigned arithmetic
// because signed overflow is undefined in C++; 2147483647 + 1 wraps to -2147483648, as unchecked
// managed addition does.
int32_t IntRange_get_end(IntRange_t* self)
{
    return static_cast<int32_t>(static_cast<uint32_t>(self->start) + static_cast<uint32_t>(self->length));
}

// Both bounds go to the engine unchanged and unordered.
float Random_Range(float min, float max)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Random::Range(System.Single,System.Single)")(min, max);
}

// The internal call has a name of its own, RandomRangeInt, although managed code sees this as an
// overload of Range.
int32_t Random_RangeInt(int32_t min, int32_t max)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}

// The managed field names differ from the C++ ones: m_XMin and m_YMin are x and y, the stored
// origin. The maximum edges have no field and exist only as accessors.
VURDEL_CLASS(Rect_t, "KestuEngine.dll", "public struct KestuEngine.Rect")
{
    VURDEL_FIELD("private float m_XMin", x);
    VURDEL_FIELD("private float m_YMin", y);
    VURDEL_FIELD("private float m_Width", width);
    VURDEL_FIELD("private float m_Height", height);
    VURDEL_CONSTANT("private const string FormatText = \"(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})\"");
    VURDEL_METHOD("public .ctor(float x, float y, float width, float height)", Rect_ctor);
    VURDEL_METHOD("public float get_x()", Rect_get_x);
    VURDEL_METHOD("public void set_x(float value)", Rect_set_x);
    VURDEL_METHOD("public float get_y()", Rect_get_y);
    VURDEL_METHOD("public void set_y(float value)", Rect_set_y);
    VURDEL_METHOD("public float get_width()", Rect_get_width);
    VURDEL_METHOD("public void set_width(float value)", Rect_set_width);
    VURDEL_METHOD("public float get_height()", Rect_get_height);
    VURDEL_METHOD("public void set_height(float value)", Rect_set_height);
    VURDEL_METHOD("public Vector2 get_position()", Rect_get_position);
    VURDEL_METHOD("public Vector2 get_size()", Rect_get_size);
    VURDEL_METHOD("public Vector2 get_center()", Rect_get_center);
    VURDEL_METHOD("public Vector2 get_min()", Rect_get_min);
    VURDEL_METHOD("public Vector2 get_max()", Rect_get_max);
    VURDEL_METHOD("public float get_xMin()", Rect_get_xMin);
    VURDEL_METHOD("public void set_xMin(float value)", Rect_set_xMin);
    VURDEL_METHOD("public float get_yMin()", Rect_get_yMin);
    VURDEL_METHOD("public void set_yMin(float value)", Rect_set_yMin);
    VURDEL_METHOD("public float get_xMax()", Rect_get_xMax);
    VURDEL_METHOD("public void set_xMax(float value)", Rect_set_xMax);
    VURDEL_METHOD("public float get_yMax()", Rect_get_yMax);
    VURDEL_METHOD("public void set_yMax(float value)", Rect_set_yMax);
    VURDEL_METHOD("public bool Contains(Vector2 point)", Rect_Contains);
    VURDEL_METHOD("public bool Contains(Vector3 point)", Rect_Contains3);
    VURDEL_METHOD("public bool Overlaps(Rect other)", Rect_Overlaps);
    VURDEL_METHOD("public bool Overlaps(Rect other, bool allowInverse)", Rect_OverlapsInverse);
    VURDEL_METHOD("public static bool op_Equality(Rect lhs, Rect rhs)", Rect_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Rect lhs, Rect rhs)", Rect_op_Inequality);
    VURDEL_METHOD("public override bool Equals(object other)", Rect_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Rect_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Rect_ToString);
}

// Registered without setters, so managed code gets a new direction only by constructing a new ray,
// which normalises it.
VURDEL_CLASS(Ray_t, "KestuEngine.dll", "public struct KestuEngine.Ray")
{
    VURDEL_FIELD("private Vector3 m_Origin", origin);
    VURDEL_FIELD("private Vector3 m_Direction", direction);
    VURDEL_CONSTANT("private const string FormatText = \"Origin: {0}, Dir: {1}\"");
    VURDEL_METHOD("public .ctor(Vector3 origin, Vector3 direction)", Ray_ctor);
    VURDEL_METHOD("public Vector3 get_origin()", Ray_get_origin);
    VURDEL_METHOD("public Vector3 get_direction()", Ray_get_direction);
    VURDEL_METHOD("public Vector3 PointAlong(float distance)", Ray_PointAlong);
    VURDEL_METHOD("public override string ToString()", Ray_ToString);
}

// m_FaceID and m_UV have no accessor here, but they hold their place in the layout that the
// asserts above fix.
VURDEL_CLASS(RaycastHit_t, "KestuEngine.dll", "public struct KestuEngine.RaycastHit")
{
    VURDEL_FIELD("private Vector3 m_Point", m_Point);
    VURDEL_FIELD("private Vector3 m_Normal", m_Normal);
    VURDEL_FIELD("private uint m_FaceID", m_FaceID);
    VURDEL_FIELD("private float m_Distance", m_Distance);
    VURDEL_FIELD("private Vector2 m_UV", m_UV);
    VURDEL_FIELD("private object m_Collider", m_Collider);
    VURDEL_METHOD("public Vector3 get_point()", RaycastHit_get_point);
    VURDEL_METHOD("public Vector3 get_normal()", RaycastHit_get_normal);
    VURDEL_METHOD("public float get_distance()", RaycastHit_get_distance);
    VURDEL_METHOD("public object get_collider()", RaycastHit_get_collider);
}

// The 2D hit carries a centroid and a fraction that are likewise registered as fields without
// accessors.
VURDEL_CLASS(RaycastHit2D_t, "KestuEngine.dll", "public struct KestuEngine.RaycastHit2D")
{
    VURDEL_FIELD("private Vector2 m_Centroid", m_Centroid);
    VURDEL_FIELD("private Vector2 m_Point", m_Point);
    VURDEL_FIELD("private Vector2 m_Normal", m_Normal);
    VURDEL_FIELD("private float m_Distance", m_Distance);
    VURDEL_FIELD("private float m_Fraction", m_Fraction);
    VURDEL_FIELD("private object m_Collider", m_Collider);
    VURDEL_METHOD("public Vector2 get_point()", RaycastHit2D_get_point);
    VURDEL_METHOD("public Vector2 get_normal()", RaycastHit2D_get_normal);
    VURDEL_METHOD("public float get_distance()", RaycastHit2D_get_distance);
    VURDEL_METHOD("public object get_collider()", RaycastHit2D_get_collider);
}

VURDEL_CLASS(IntRange_t, "KestuEngine.dll", "public struct KestuEngine.IntRange")
{
    VURDEL_FIELD("public int start", start);
    VURDEL_FIELD("public int length", length);
    VURDEL_METHOD("public int get_end()", IntRange_get_end);
}

// Random has no fields and no struct behind it, just two static methods. They share the name
// Range, and the parameter types choose between them.
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Random")
{
    VURDEL_METHOD("public static float Range(float min, float max)", Random_Range);
    VURDEL_METHOD("public static int Range(int min, int max)", Random_RangeInt);
}
}
