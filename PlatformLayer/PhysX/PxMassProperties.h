#pragma once
#include "PlatformLayer/PhysX/PxGeometry.h"

// Mass, centre of mass and inertia tensor of geometries at unit density:
// closed forms for boxes, spheres and capsules, tetrahedra for closed
// triangle hulls. Sums of several, moved and rotated, and the principal
// axes of a tensor.
namespace physx
{
class PxMat33
{
public:
    PxVec3 column0, column1, column2;

    PxMat33() = default;
    constexpr PxMat33(const PxVec3& c0, const PxVec3& c1, const PxVec3& c2) : column0(c0), column1(c1), column2(c2) {}
    static constexpr PxMat33 diagonal(const PxVec3& d) { return {{d.x, 0.0f, 0.0f}, {0.0f, d.y, 0.0f}, {0.0f, 0.0f, d.z}}; }
    explicit PxMat33(const PxQuat& q);

    PxVec3& operator[](int i) { return (&column0)[i]; }
    const PxVec3& operator[](int i) const { return (&column0)[i]; }
    PxReal at(int row, int column) const { return (*this)[column][row]; }
    PxVec3 operator*(const PxVec3& v) const { return column0 * v.x + column1 * v.y + column2 * v.z; }
    PxMat33 operator*(const PxMat33& m) const { return {*this * m.column0, *this * m.column1, *this * m.column2}; }
    PxMat33 operator+(const PxMat33& m) const { return {column0 + m.column0, column1 + m.column1, column2 + m.column2}; }
    PxMat33 operator*(PxReal s) const { return {column0 * s, column1 * s, column2 * s}; }
    PxMat33 getTranspose() const
    {
        return {{column0.x, column1.x, column2.x}, {column0.y, column1.y, column2.y}, {column0.z, column1.z, column2.z}};
    }
};

class PxMassProperties
{
public:
    PxMassProperties() : inertiaTensor(PxMat33::diagonal(PxVec3(0.0f))), centerOfMass(0.0f), mass(0.0f) {}
    // At unit density; a plane (or an invalid geometry) has none.
    explicit PxMassProperties(const PxGeometry& geometry);
    // A closed, outward-wound triangle hull at unit density.
    static PxMassProperties fromTriangles(const PxVec3* vertices, const PxU32* indices, PxU32 triangleCount);

    // The tensor taken about the new centre: the centre moved by offset.
    void translate(const PxVec3& offset);
    // The tensor and centre as seen from a frame rotated by q.
    void rotate(const PxQuat& q);
    void scaleMass(PxReal factor);
    // Properties in frames transforms[i], summed in the common frame.
    static PxMassProperties sum(const PxMassProperties* properties, const PxTransform* transforms, PxU32 count);
    // The tensor about a point relative to the centre of mass.
    static PxMat33 translateInertia(const PxMat33& inertia, PxReal mass, const PxVec3& offset);
    // The principal moments; massFrame turns the principal axes into the tensor's frame.
    static PxVec3 getMassSpaceInertia(const PxMat33& inertia, PxQuat& massFrame);

    PxMat33 inertiaTensor;
    PxVec3 centerOfMass;
    PxReal mass;
};
}
