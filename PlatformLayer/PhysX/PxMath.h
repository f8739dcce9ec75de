/*
 * Supplies the inline arithmetic that poses, rotations and boxes rest on. PxQuat::rotate is the
 * core: the basis vectors, rotateInv and the point and pose mappings of PxTransform go through it.
 * Inverses use the conjugate, so they hold only for unit quaternions, and products are not
 * renormalized, which leaves drift over long chains to the caller. Plain default-initialized
 * values hold indeterminate numbers.
 */
#pragma once
#include <cmath>

#include "PlatformLayer/PhysX/PxFoundation.h"

// The kit's vector, quaternion, rigid transform and bounds. Quaternions are
// x, y, z, w with Hamilton products: in a * b applied to a vector, b rotates
// first.
namespace physx
{
// A tag type whose one value selects the identity constructors of PxQuat and PxTransform, since
// their default constructors set nothing.
enum PxIDENTITY
{
    PxIdentity
};

class PxVec3
{
public:
    PxReal x, y, z;

    PxVec3() = default;
    constexpr explicit PxVec3(PxReal v) : x(v), y(v), z(v) {}
    constexpr PxVec3(PxReal x_, PxReal y_, PxReal z_) : x(x_), y(y_), z(z_) {}

    // Counts on x, y, z being declared in this order; i must be 0, 1 or 2 and is not checked.
    PxReal& operator[](int i) { return (&x)[i]; }
    const PxReal& operator[](int i) const { return (&x)[i]; }
    // Exact comparison without tolerance: a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const PxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const PxVec3& v) const { return !(*this == v); }
    constexpr PxVec3 operator+(const PxVec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr PxVec3 operator-(const PxVec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr PxVec3 operator-() const { return {-x, -y, -z}; }
    constexpr PxVec3 operator*(PxReal s) const { return {x * s, y * s, z * s}; }
    PxVec3& operator+=(const PxVec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    PxVec3& operator-=(const PxVec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    PxVec3& operator*=(PxReal s) { x *= s; y *= s; z *= s; return *this; }

    constexpr PxReal dot(const PxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr PxVec3 cross(const PxVec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    constexpr PxVec3 multiply(const PxVec3& v) const { return {x * v.x, y * v.y, z * v.z}; }
    constexpr PxReal magnitudeSquared() const { return dot(*this); }
    PxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    PxVec3 getNormalized() const
    {
        // A zero vector, or one so short that its square underflows to 0, comes back as zero
        // instead of dividing by 0. For (3, 0, 4), m is 25 and the result is (0.6, 0, 0.8).
        const PxReal m = magnitudeSquared();
        return m > 0.0f ? *this * (1.0f / std::sqrt(m)) : PxVec3(0.0f);
    }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    PxReal maxElement() const { return x > y ? (x > z ? x : z) : (y > z ? y : z); }
    PxReal minElement() const { return x < y ? (x < z ? x : z) : (y < z ? y : z); }
};

inline constexpr PxVec3 operator*(PxReal s, const PxVec3& v) { return v * s; }

class PxQuat
{
public:
    PxReal x, y, z, w;

    PxQuat() = default;
    constexpr explicit PxQuat(PxIDENTITY) : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr PxQuat(PxReal x_, PxReal y_, PxReal z_, PxReal w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The rotation by angle (radians) about a unit axis.
    PxQuat(PxReal angle, const PxVec3& unitAxis)
    {
        // Half the angle, because rotating a vector applies the quaternion from both sides. A
        // quarter turn about z gives about (0, 0, 0.707, 0.707).
        const PxReal s = std::sin(angle * 0.5f);
        x = unitAxis.x * s;
        y = unitAxis.y * s;
        z = unitAxis.z * s;
        w = std::cos(angle * 0.5f);
    }

    constexpr bool operator==(const PxQuat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const PxQuat& q) const { return !(*this == q); }
    constexpr PxQuat operator*(const PxQuat& q) const
    {
        // The cross product inside the vector part is what makes the order of the factors matter.
        return {w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x, w * q.z + q.w * z + x * q.y - q.x * y,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr PxQuat operator*(PxReal s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr PxQuat operator+(const PxQuat& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    // Stands for the same rotation as the original, though operator== tells the two apart.
    constexpr PxQuat operator-() const { return {-x, -y, -z, -w}; }
    constexpr PxQuat getConjugate() const { return {-x, -y, -z, w}; }
    constexpr PxReal dot(const PxQuat& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    PxReal magnitude() const { return std::sqrt(dot(*this)); }
    // The length must not be zero; the zero case of PxVec3::getNormalized has no counterpart here.
    PxQuat getNormalized() const { return *this * (1.0f / magnitude()); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    bool isUnit() const { return isFinite() && std::fabs(magnitude() - 1.0f) < 1e-4f; }
    constexpr PxVec3 getImaginaryPart() const { return {x, y, z}; }

    // Expands q * v * conjugate(q) for a unit q into two cross products. With the quarter turn
    // about z and v = (1, 0, 0), t is (0, 1.414, 0), t * w adds (0, 1, 0), u.cross(t) adds (-1, 0,
    // 0), and the result is (0, 1, 0).
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 u(x, y, z);
        const PxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
    PxVec3 getBasisVector0() const { return rotate(PxVec3(1.0f, 0.0f, 0.0f)); }
    PxVec3 getBasisVector1() const { return rotate(PxVec3(0.0f, 1.0f, 0.0f)); }
    PxVec3 getBasisVector2() const { return rotate(PxVec3(0.0f, 0.0f, 1.0f)); }
};

class PxTransform
{
public:
    // Stored rotation first, although the constructor takes the position first.
    PxQuat q;
    PxVec3 p;

    PxTransform() = default;
    constexpr explicit PxTransform(PxIDENTITY) : q(PxIdentity), p(0.0f) {}
    constexpr explicit PxTransform(const PxVec3& position) : q(PxIdentity), p(position) {}
    constexpr explicit PxTransform(const PxQuat& orientation) : q(orientation), p(0.0f) {}
    constexpr PxTransform(const PxVec3& position, const PxQuat& orientation) : q(orientation), p(position) {}

    constexpr bool operator==(const PxTransform& t) const { return q == t.q && p == t.p; }
    constexpr bool operator!=(const PxTransform& t) const { return !(*this == t); }
    // this * t: t applies first.
    PxTransform operator*(const PxTransform& t) const { return transform(t); }
    PxTransform transform(const PxTransform& t) const { return PxTransform(q.rotate(t.p) + p, q * t.q); }
    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxVec3 transformInv(const PxVec3& v) const { return q.rotateInv(v - p); }
    // Undoing rotate-then-move means moving back first, so the inverse position is -p seen in the
    // rotated frame.
    PxTransform getInverse() const { return PxTransform(q.rotateInv(-p), q.getConjugate()); }
    // Equals getInverse() * t, but subtracts the positions before rotating, which loses less
    // precision far from the origin.
    PxTransform transformInv(const PxTransform& t) const { return PxTransform(q.rotateInv(t.p - p), q.getConjugate() * t.q); }
    bool isFinite() const { return q.isFinite() && p.isFinite(); }
    bool isValid() const { return p.isFinite() && q.isUnit(); }
};

class PxBounds3
{
public:
    PxVec3 minimum, maximum;

    PxBounds3() = default;
    constexpr PxBounds3(const PxVec3& mn, const PxVec3& mx) : minimum(mn), maximum(mx) {}
    PxVec3 getCenter() const { return (minimum + maximum) * 0.5f; }
    // Half sizes, not full ones: a side from 0 to 4 gives 2.
    PxVec3 getExtents() const { return (maximum - minimum) * 0.5f; }
    bool intersects(const PxBounds3& b) const
    {
        // One separating axis is enough to rule out contact. The comparisons are strict, so boxes
        // that only share a face, such as 0 to 1 and 1 to 2, intersect.
        return !(b.minimum.x > maximum.x || minimum.x > b.maximum.x || b.minimum.y > maximum.y || minimum.y > b.maximum.y ||
                 b.minimum.z > maximum.z || minimum.z > b.maximum.z);
    }
};
}
