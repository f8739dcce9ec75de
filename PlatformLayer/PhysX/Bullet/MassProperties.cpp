/*
 * Works out volume, centre of mass and inertia of shapes and turns them into the mass data of a
 * rigid body. Volume stands for mass at first, as at density one, and setMassAndUpdateInertia
 * scales it to the wanted mass at the end. Parts are combined by turning each tensor into the
 * common frame and shifting it to the common centre with translateInertia. The combined tensor is
 * diagonalised last, because the body takes three principal values and a frame, not a matrix.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/Bullet/MeshCores.h"
#include "PlatformLayer/PhysX/PxExtensions.h"
#include "PlatformLayer/PhysX/PxMassProperties.h"

namespace physx
{
namespace
{
constexpr PxReal kPi = 3.14159265358979323846f;

PxMat33 Outer(const PxVec3& a, const PxVec3& b) { return {a * b.x, a * b.y, a * b.z}; }
}

PxMat33::PxMat33(const PxQuat& q) : column0(q.getBasisVector0()), column1(q.getBasisVector1()), column2(q.getBasisVector2()) {}

// Starts from the default constructor, so a geometry type without a case below keeps those values.
// Box, sphere and capsule are centred on their origin and leave centerOfMass alone; a hull's
// centre can lie elsewhere, so that case replaces the whole object.
PxMassProperties::PxMassProperties(const PxGeometry& geometry) : PxMassProperties()
{
    switch (geometry.getType())
    {
        case PxGeometryType::eBOX:
        {
            const PxVec3 h = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
            // Half extents (1, 2, 3) give 8 * 6 = 48, the volume of a 2 by 4 by 6 box, and a
            // moment about X of 48 / 3 * (4 + 9) = 208.
            mass = 8.0f * h.x * h.y * h.z;
            inertiaTensor = PxMat33::diagonal(PxVec3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) * (mass / 3.0f));
            break;
        }
        case PxGeometryType::eSPHERE:
        {
            const PxReal r = static_cast<const PxSphereGeometry&>(geometry).radius;
            mass = 4.0f / 3.0f * kPi * r * r * r;
            inertiaTensor = PxMat33::diagonal(PxVec3(0.4f * mass * r * r));
            break;
        }
        case PxGeometryType::eCAPSULE:
        {
            // A cylinder along X of length 2h and two half spheres whose
            // centres of mass sit 3r/8 beyond its ends.
            const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
            const PxReal r = capsule.radius;
            const PxReal h = capsule.halfHeight;
            const PxReal cylinder = kPi * r * r * 2.0f * h;
            const PxReal spheres = 4.0f / 3.0f * kPi * r * r * r;
            mass = cylinder + spheres;
            const PxReal axial = cylinder * r * r * 0.5f + spheres * 0.4f * r * r;
            // A half sphere has 0.4 m r^2 about the middle of its flat face. Shifting that to the
            // capsule's centre, by way of its own centre of mass, adds h^2 + 2 * h * 3r/8, hence
            // the 0.75 h r. With h = 0 both moments fall back to the solid sphere's.
            const PxReal across = cylinder * (r * r * 0.25f + h * h / 3.0f) + spheres * (0.4f * r * r + h * h + 0.75f * h * r);
            inertiaTensor = PxMat33::diagonal(PxVec3(axial, across, across));
            break;
        }
        case PxGeometryType::eCONVEXMESH:
        {
            // The hull's outward triangles, scaled.
            const PxConvexMeshGeometry& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
            const kit::ConvexMeshCore& core = kit::ActorAccess::Mesh(*convex.convexMesh);
            const std::vector<PxVec3> vertices = kit::ScaledVertices(core, convex.scale);
            // A copy, both to widen the 16-bit indices for fromTriangles and to let the winding
            // change below without touching the mesh's own data.
            std::vector<PxU32> indices(core.indices.begin(), core.indices.end());
            if (convex.scale.mirrors())
            {
                // A mirroring scale turns the triangles inside out, which would make the signed
                // volume negative and the result empty. Swapping two corners makes them face
                // outward again.
                for (size_t i = 0; i + 2 < indices.size(); i += 3)
                    std::swap(indices[i + 1], indices[i + 2]);
            }
            *this = fromTriangles(vertices.data(), indices.data(), static_cast<PxU32>(indices.size() / 3));
            break;
        }
        default: break;
    }
}

// Expects a closed surface wound outward, at density one. The origin may lie outside it:
// tetrahedra of triangles that face the origin count negative and cancel the excess of the others.
PxMassProperties PxMassProperties::fromTriangles(const PxVec3* vertices, const PxU32* indices, PxU32 triangleCount)
{
    // Signed tetrahedra from the origin to each triangle: volume, first and
    // second moments by the closed forms of a tetrahedron.
    PxReal volume = 0.0f;
    PxVec3 first(0.0f);
    PxReal xx = 0.0f, yy = 0.0f, zz = 0.0f, xy = 0.0f, xz = 0.0f, yz = 0.0f;
    for (PxU32 t = 0; t < triangleCount; ++t)
    {
        const PxVec3& a = vertices[indices[3 * t]];
        const PxVec3& b = vertices[indices[3 * t + 1]];
        const PxVec3& c = vertices[indices[3 * t + 2]];
        // Corners at the three unit points give 1/6; swapping b and c gives -1/6.
        const PxReal v = a.dot(b.cross(c)) / 6.0f;
        volume += v;
        // The fourth corner is the origin, so a quarter of the corner sum is the tetrahedron's
        // centroid.
        first += (a + b + c) * (v / 4.0f);
        // The integral of coordinate i times coordinate j over the tetrahedron. For the unit
        // corners above, (0, 0) gives 1/6 / 20 * 2 = 1/60 and (0, 1) gives 1/120.
        auto second = [&](int i, int j) {
            return v / 20.0f * (2.0f * (a[i] * a[j] + b[i] * b[j] + c[i] * c[j]) + a[i] * b[j] + a[j] * b[i] + a[i] * c[j] + a[j] * c[i] +
                                 b[i] * c[j] + b[j] * c[i]);
        };
        xx += second(0, 0);
        yy += second(1, 1);
        zz += second(2, 2);
        xy += second(0, 1);
        xz += second(0, 2);
        yz += second(1, 2);
    }
    PxMassProperties result;
    // Written as a negation so that NaN ends here too, along with flat, empty and inward-wound
    // input, before the division by volume.
    if (!(volume > 0.0f))
        return result;
    result.mass = volume;
    result.centerOfMass = first * (1.0f / volume);
    const PxMat33 atOrigin({yy + zz, -xy, -xz}, {-xy, xx + zz, -yz}, {-xz, -yz, xx + yy});
    // The tensor about the origin less the shift to the centre of mass.
    const PxVec3 d = result.centerOfMass;
    const PxMat33 shift = (PxMat33::diagonal(PxVec3(d.magnitudeSquared())) + Outer(d, d) * -1.0f) * volume;
    result.inertiaTensor = atOrigin + shift * -1.0f;
    return result;
}

// The parallel axis theorem. The input must be about the centre of mass, and the sign of the
// offset does not matter. Mass 3 and offset (0, 0, 2) add 12 to the X and Y moments and nothing to
// Z.
PxMat33 PxMassProperties::translateInertia(const PxMat33& inertia, PxReal mass, const PxVec3& offset)
{
    const PxMat33 shift = (PxMat33::diagonal(PxVec3(offset.magnitudeSquared())) + Outer(offset, offset) * -1.0f) * mass;
    return inertia + shift;
}

void PxMassProperties::translate(const PxVec3& offset)
{
    inertiaTensor = translateInertia(inertiaTensor, mass, offset);
    centerOfMass += offset;
}

void PxMassProperties::rotate(const PxQuat& q)
{
    const PxMat33 rotation(q);
    inertiaTensor = rotation * inertiaTensor * rotation.getTranspose();
    centerOfMass = q.rotate(centerOfMass);
}

void PxMassProperties::scaleMass(PxReal factor)
{
    mass *= factor;
    inertiaTensor = inertiaTensor * factor;
}

// Takes two loops because the shift of each tensor needs the common centre, which is known after
// the first one. Parts without any mass in total give a default result.
PxMassProperties PxMassProperties::sum(const PxMassProperties* properties, const PxTransform* transforms, PxU32 count)
{
    PxMassProperties total;
    PxVec3 weighted(0.0f);
    for (PxU32 i = 0; i < count; ++i)
    {
        total.mass += properties[i].mass;
        weighted += transforms[i].transform(properties[i].centerOfMass) * properties[i].mass;
    }
    if (!(total.mass > 0.0f))
        return PxMassProperties();
    total.centerOfMass = weighted * (1.0f / total.mass);
    for (PxU32 i = 0; i < count; ++i)
    {
        PxMassProperties part = properties[i];
        // Turn first, shift second: the offset is in the common frame, so the tensor must be too.
        // The centre is transformed separately because rotate leaves out the translation.
        part.rotate(transforms[i].q);
        const PxVec3 centre = transforms[i].transform(properties[i].centerOfMass);
        total.inertiaTensor = total.inertiaTensor + translateInertia(part.inertiaTensor, part.mass, centre - total.centerOfMass);
    }
    return total;
}

// Returns the principal moments in the order the sweeps leave them, not sorted, and writes the
// matching axes to massFrame.
PxVec3 PxMassProperties::getMassSpaceInertia(const PxMat33& inertia, PxQuat& massFrame)
{
    // Jacobi rotations on the symmetric tensor; the product of the rotations
    // holds the principal axes as columns.
    PxReal a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = inertia.at(r, c);
    PxReal v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 32; ++sweep)
    {
        const PxReal off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        const PxReal scale = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
        if (off <= 1e-9f * scale || off == 0.0f)
            break;
        for (int p = 0; p < 2; ++p)
        {
            for (int q = p + 1; q < 3; ++q)
            {
                // Nothing to remove here, and theta would divide by zero.
                if (a[p][q] == 0.0f)
                    continue;
                const PxReal theta = (a[q][q] - a[p][p]) / (2.0f * a[p][q]);
                // The smaller of the two possible tangents, so a turn is at most 45 degrees. Equal
                // diagonal entries give theta = 0, t = 1 and exactly 45.
                const PxReal t = (theta >= 0.0f ? 1.0f : -1.0f) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
                const PxReal c = 1.0f / std::sqrt(t * t + 1.0f);
                const PxReal s = t * c;
                for (int k = 0; k < 3; ++k)
                {
                    const PxReal akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                // Columns were turned above, rows are turned now, and together they clear a[p][q].
                // This loop has to read the values the first one wrote.
                for (int k = 0; k < 3; ++k)
                {
                    const PxReal apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k)
                {
                    const PxReal vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    // A right-handed frame: the third axis is the cross product of the first two.
    PxVec3 x(v[0][0], v[1][0], v[2][0]), y(v[0][1], v[1][1], v[2][1]);
    const PxVec3 z = x.cross(y);
    // Quaternion from the rotation matrix with columns x, y, z.
    const PxReal trace = x.x + y.y + z.z;
    // The branches pick a quaternion component that is well away from zero, as the others are
    // divided by it. The identity has trace 3, s = 4 and w = 1.
    if (trace > 0.0f)
    {
        const PxReal s = std::sqrt(trace + 1.0f) * 2.0f;
        massFrame = PxQuat((y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s);
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const PxReal s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        massFrame = PxQuat(0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s);
    }
    else if (y.y > z.z)
    {
        const PxReal s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        massFrame = PxQuat((y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s);
    }
    else
    {
        const PxReal s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        massFrame = PxQuat((z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s);
    }
    massFrame = massFrame.getNormalized();
    return PxVec3(a[0][0], a[1][1], a[2][2]);
}

// Returns false, with the body untouched, for a mass that is not positive and finite. Otherwise
// mass, inertia and centre are set together.
bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose, bool includeNonSimShapes)
{
    if (!(mass > 0.0f) || !std::isfinite(mass))
        return false;
    constexpr PxU32 kBatch = 16;
    // Fixed arrays hold one batch, so 20 shapes are read as 16 and 4, and the second pass works
    // the parts out again.
    PxShape* shapes[kBatch];
    PxMassProperties parts[kBatch];
    PxTransform poses[kBatch];
    PxMassProperties total;
    PxVec3 weighted(0.0f);
    PxMat33 accumulated = PxMat33::diagonal(PxVec3(0.0f));
    // Shapes in batches: first the centre of all, then the tensors about it.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (PxU32 start = 0; start < body.getNbShapes(); start += kBatch)
        {
            const PxU32 count = body.getShapes(shapes, kBatch, start);
            for (PxU32 i = 0; i < count; ++i)
            {
                const PxShapeFlags flags = shapes[i]->getFlags();
                const bool counts = includeNonSimShapes || (flags & PxShapeFlag::eSIMULATION_SHAPE) != 0;
                parts[i] = counts ? PxMassProperties(shapes[i]->getGeometry().any()) : PxMassProperties();
                poses[i] = shapes[i]->getLocalPose();
                const PxVec3 centre = poses[i].transform(parts[i].centerOfMass);
                if (pass == 0)
                {
                    total.mass += parts[i].mass;
                    weighted += centre * parts[i].mass;
                }
                else if (parts[i].mass > 0.0f)
                {
                    PxMassProperties part = parts[i];
                    part.rotate(poses[i].q);
                    accumulated = accumulated + PxMassProperties::translateInertia(part.inertiaTensor, part.mass, centre - total.centerOfMass);
                }
            }
        }
        if (pass == 0)
        {
            // Leaves the pass loop; without volume there is no centre to take tensors about.
            if (!(total.mass > 0.0f))
                break;
            total.centerOfMass = weighted * (1.0f / total.mass);
        }
    }
    if (!(total.mass > 0.0f))
    {
        // No shape gives volume, so the body gets unit inertia about the given centre or its own
        // origin.
        body.setMass(mass);
        body.setMassSpaceInertiaTensor(PxVec3(1.0f));
        body.setCMassLocalPose(PxTransform(massLocalPose != nullptr ? *massLocalPose : PxVec3(0.0f)));
        return true;
    }
    // The shapes' volume at the density that gives the mass.
    const PxReal density = mass / total.mass;
    // Inertia grows in step with density: volume 2 and mass 10 give density 5.
    PxMat33 inertia = accumulated * density;
    PxVec3 centre = total.centerOfMass;
    if (massLocalPose != nullptr)
    {
        // The tensor is already scaled to the final mass, so the shift must use that mass and not
        // the volume.
        inertia = PxMassProperties::translateInertia(inertia, mass, *massLocalPose - centre);
        centre = *massLocalPose;
    }
    PxQuat frame;
    const PxVec3 diagonal = PxMassProperties::getMassSpaceInertia(inertia, frame);
    body.setMass(mass);
    // Rounding can leave a tiny negative moment. It becomes zero, which the step takes as infinite
    // inertia.
    body.setMassSpaceInertiaTensor(PxVec3(std::max(diagonal.x, 0.0f), std::max(diagonal.y, 0.0f), std::max(diagonal.z, 0.0f)));
    body.setCMassLocalPose(PxTransform(centre, frame));
    return true;
}

// A force off the centre equals the same force through it plus a torque. With (0, 10, 0) applied 2
// along X from the centre, the torque is (0, 0, 20).
void PxRigidBodyExt::addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode, bool wakeup)
{
    const PxVec3 centre = body.getGlobalPose().transform(body.getCMassLocalPose().p);
    body.addForce(force, mode, wakeup);
    body.addTorque((position - centre).cross(force), mode, wakeup);
}
}
