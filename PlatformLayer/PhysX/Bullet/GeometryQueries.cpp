/*
 * Answers raycasts, sweeps, overlaps and point distances for posed geometries. Each public query
 * brings its input into the target's local frame, picks a test by geometry type, and takes a
 * resulting point or normal back to world space through the target's pose. LocalHit carries
 * results from the ray and cast helpers to the queries; its inside flag marks a start within the
 * solid, where the distance is zero and no normal is set. A moving sphere becomes a ray against a
 * target grown by its radius, or goes to Bullet's cast for hulls and meshes.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "PlatformLayer/PhysX/Bullet/BulletConversions.h"
#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/Bullet/MeshCores.h"
#include "PlatformLayer/PhysX/PxGeometryQuery.h"

// The exact tests of one geometry: closed forms for spheres, capsules,
// boxes and planes, plane clipping for hulls, per-triangle tests over
// Bullet's tree for triangle meshes, and Bullet's GJK (with EPA) and convex
// casts where no closed form is at hand. Every test works in the
// geometry's local frame.
namespace physx
{
namespace
{
using kit::FromBullet;
using kit::ToBullet;

// Direction components, determinants and squared lengths under this limit are treated as zero, so
// that the tests below do not divide by them.
constexpr PxReal kParallel = 1e-12f;

// Result of a local ray or cast. t counts along the direction as given, face stays kPxNoFace
// unless a mesh triangle was identified, and normal is meaningful only when inside is false.
struct LocalHit
{
    PxReal t = 0.0f;
    PxVec3 normal = PxVec3(0.0f);
    PxU32 face = kPxNoFace;
    PxReal u = 0.0f, v = 0.0f;
    bool inside = false;
};

// ---- closest points ----

PxVec3 ClosestOnSegment(const PxVec3& p, const PxVec3& a, const PxVec3& b)
{
    const PxVec3 ab = b - a;
    const PxReal length2 = ab.magnitudeSquared();
    // A segment of zero length gives t = 0, so a capsule with no half height behaves as a sphere
    // around that point.
    PxReal t = length2 > 0.0f ? (p - a).dot(ab) / length2 : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    return a + ab * t;
}

PxVec3 ClosestOnBox(const PxVec3& p, const PxVec3& half)
{
    return PxVec3(std::min(half.x, std::max(-half.x, p.x)), std::min(half.y, std::max(-half.y, p.y)), std::min(half.z, std::max(-half.z, p.z)));
}

// The closest point of a triangle (the published region method).
PxVec3 ClosestOnTriangle(const PxVec3& p, const PxVec3& a, const PxVec3& b, const PxVec3& c)
{
    // The dot products place p relative to the corners and edges. Corner regions return the corner
    // itself, edge regions a point along the edge, and only what is left over projects onto the
    // face.
    const PxVec3 ab = b - a, ac = c - a, ap = p - a;
    const PxReal d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const PxVec3 bp = p - b;
    const PxReal d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    // vc, and vb and va below, are unnormalised barycentric weights; one at or below zero puts p
    // beyond the opposite edge. With a = (0,0), b = (4,0), c = (0,4) and p = (1,-1), d1 is 4, d3
    // is -12 and vc is -64, so the result lies 4/16 along ab, at (1,0).
    const PxReal vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const PxVec3 cp = p - c;
    const PxReal d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const PxReal vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const PxReal va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside all edges the three weights are divided by their sum. The weight of a is implied,
    // because the point is built from a plus shares of ab and ac.
    const PxReal denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// ---- rays in a local frame ----

bool RaySphere(const PxVec3& o, const PxVec3& d, const PxVec3& centre, PxReal r, PxReal maxDist, LocalHit& hit)
{
    // Solves the quadratic for the entry distance. d must have unit length, since its squared
    // length is left out of the equation.
    const PxVec3 m = o - centre;
    const PxReal c = m.magnitudeSquared() - r * r;
    // c is the squared distance to the centre less the squared radius, so an origin exactly on the
    // surface also counts as inside.
    if (c <= 0.0f)
    {
        hit.inside = true;
        hit.t = 0.0f;
        return true;
    }
    const PxReal b = m.dot(d);
    // From outside, a direction pointing away from the centre can never reach the sphere.
    if (b > 0.0f)
        return false;
    const PxReal disc = b * b - c;
    if (disc < 0.0f)
        return false;
    // The smaller root is the entry. From x = -5 along +x at a sphere of radius 2 around the
    // origin, b is -5, c is 21 and disc is 4, which gives t = 3.
    const PxReal t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDist)
        return false;
    hit.t = t;
    hit.normal = (o + d * t - centre).getNormalized();
    return true;
}

bool RayBox(const PxVec3& o, const PxVec3& d, const PxVec3& half, PxReal maxDist, LocalHit& hit)
{
    // The range tmin to tmax is the part of the ray inside all slabs handled so far. Each axis can
    // only narrow it, and an empty range means a miss.
    PxReal tmin = 0.0f, tmax = maxDist;
    int axis = -1;
    PxReal sign = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to this pair of faces either lies between them, and the axis sets no
        // limit, or misses the box altogether.
        if (std::fabs(d[i]) < kParallel)
        {
            if (o[i] < -half[i] || o[i] > half[i])
                return false;
            continue;
        }
        const PxReal inv = 1.0f / d[i];
        // Distances to the two faces of this axis. With half extent 1, origin -3 and direction +1
        // they are 2 and 4; a negative direction yields them in the other order, hence the swap.
        PxReal t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tmin)
        {
            // The last face entered is the one hit, so its axis is kept, with a normal sign that
            // opposes the ray.
            tmin = t1;
            axis = i;
            sign = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    // No face was entered after the start, so the origin already lies in the box or on its
    // surface.
    if (axis < 0)
    {
        hit.inside = true;
        hit.t = 0.0f;
        return true;
    }
    hit.t = tmin;
    hit.normal = PxVec3(0.0f);
    hit.normal[axis] = sign;
    return true;
}

// A capsule from a to b; an origin inside counts only when insideCounts.
bool RayCapsule(const PxVec3& o, const PxVec3& d, const PxVec3& a, const PxVec3& b, PxReal r, PxReal maxDist, LocalHit& hit)
{
    // Tested first, so that the steps below may take the origin to be outside the whole capsule,
    // caps included.
    if ((o - ClosestOnSegment(o, a, b)).magnitudeSquared() <= r * r)
    {
        hit.inside = true;
        hit.t = 0.0f;
        return true;
    }
    PxReal best = std::numeric_limits<PxReal>::infinity();
    const PxVec3 axis = b - a;
    const PxReal length = axis.magnitude();
    if (length > 0.0f)
    {
        // The side: the ray against the infinite cylinder, kept between the caps.
        const PxVec3 u = axis * (1.0f / length);
        const PxVec3 m = o - a;
        // Removing the part along the axis turns the cylinder into a circle in the plane across
        // it. dp is then generally shorter than unit length, which is why qa stays in the
        // quadratic, unlike in RaySphere.
        const PxVec3 dp = d - u * d.dot(u), mp = m - u * m.dot(u);
        const PxReal qa = dp.magnitudeSquared(), qb = mp.dot(dp), qc = mp.magnitudeSquared() - r * r;
        // A ray nearly parallel to the axis cannot enter through the side, so only the caps are
        // left to decide.
        if (qa > kParallel)
        {
            const PxReal disc = qb * qb - qa * qc;
            if (disc >= 0.0f)
            {
                const PxReal t = (-qb - std::sqrt(disc)) / qa;
                // Position of the hit along the axis. Outside 0 to length the infinite cylinder
                // was hit beyond the capsule, where the cap spheres take over.
                const PxReal along = (m + d * t).dot(u);
                if (t >= 0.0f && along >= 0.0f && along <= length)
                    best = t;
            }
        }
    }
    // Whole spheres stand in for the caps. Their halves within the cylinder do no harm, because a
    // ray reaching them from outside has met the side earlier and the smaller distance wins.
    LocalHit cap;
    if (RaySphere(o, d, a, r, maxDist, cap) && cap.t < best)
        best = cap.t;
    if (RaySphere(o, d, b, r, maxDist, cap) && cap.t < best)
        best = cap.t;
    if (!(best <= maxDist))
        return false;
    hit.t = best;
    const PxVec3 point = o + d * best;
    // The nearest axis point serves both side and caps, so the normal needs no record of which
    // part was hit.
    hit.normal = (point - ClosestOnSegment(point, a, b)).getNormalized();
    return true;
}

bool RayPlane(const PxVec3& o, const PxVec3& d, PxReal offset, PxReal maxDist, LocalHit& hit)
{
    // The solid is everything at or below the offset along x. Sweeps pass the sphere's radius as
    // offset, raycasts pass zero.
    if (o.x <= offset)
    {
        hit.inside = true;
        hit.t = 0.0f;
        return true;
    }
    // From above the plane, a ray that runs level or climbs never comes down to it.
    if (d.x >= 0.0f)
        return false;
    const PxReal t = (offset - o.x) / d.x;
    if (t > maxDist)
        return false;
    hit.t = t;
    hit.normal = PxVec3(1.0f, 0.0f, 0.0f);
    return true;
}

// The ray (o, d in the mesh's unscaled frame, t measured as in the scaled
// one) against planes n . x + d = 0, outside positive.
bool RayHull(const PxVec3& o, const PxVec3& d, const std::vector<kit::HullPlane>& planes, PxReal maxDist, LocalHit& hit)
{
    // Clips the ray as RayBox does, with one plane at a time in place of slabs. The hull is
    // convex, so the ray is inside it exactly where it is behind all planes.
    PxReal tmin = 0.0f, tmax = maxDist;
    int entered = -1;
    for (size_t i = 0; i < planes.size(); ++i)
    {
        const PxReal denominator = planes[i].normal.dot(d);
        const PxReal distance = planes[i].normal.dot(o) + planes[i].d;
        // Parallel to this plane: in front of it the whole ray is outside the hull, behind it the
        // plane sets no limit.
        if (std::fabs(denominator) < kParallel)
        {
            if (distance > 0.0f)
                return false;
            continue;
        }
        // A negative denominator means the ray goes in through this plane, a positive one that it
        // leaves. For the normal (1,0,0) with d = -1, an origin at x = 4 and direction -x, the
        // distance is 3 and t is 3, an entry.
        const PxReal t = -distance / denominator;
        if (denominator < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                entered = static_cast<int>(i);
            }
        }
        else
        {
            tmax = std::min(tmax, t);
        }
        if (tmin > tmax)
            return false;
    }
    if (entered < 0)
    {
        hit.inside = true;
        hit.t = 0.0f;
        return true;
    }
    hit.t = tmin;
    // The normal is still in the unscaled frame and LocalRaycast converts it.
    hit.normal = planes[static_cast<size_t>(entered)].normal;
    return true;
}

// Triangles of a mesh along a ray in its unscaled frame.
class MeshRayCallback : public btTriangleCallback
{
public:
    MeshRayCallback(const PxVec3& o, const PxVec3& d, PxReal maxDist, bool bothSides, bool any) : m_O(o), m_D(d), m_Best(maxDist), m_BothSides(bothSides), m_Any(any)
    {
    }
    // Solves for t and the barycentric u and v of one triangle, where u weighs the second corner
    // and v the third. m_Best shrinks with each hit, so the nearest triangle remains whatever
    // order the tree visits them in.
    void processTriangle(btVector3* triangle, int, int triangleIndex) override
    {
        // In any-hit mode the first triangle found settles the query, so the remaining ones cost
        // only this test.
        if (m_Any && m_Found)
            return;
        const PxVec3 a = FromBullet(triangle[0]), b = FromBullet(triangle[1]), c = FromBullet(triangle[2]);
        const PxVec3 e1 = b - a, e2 = c - a;
        const PxVec3 p = m_D.cross(e2);
        const PxReal det = e1.dot(p);
        // Positive: the ray meets the front (counter-clockwise) side.
        if (std::fabs(det) < kParallel || (!m_BothSides && det < 0.0f))
            return;
        const PxReal inv = 1.0f / det;
        const PxVec3 s = m_O - a;
        const PxReal u = s.dot(p) * inv;
        if (u < 0.0f || u > 1.0f)
            return;
        const PxVec3 q = s.cross(e1);
        const PxReal v = m_D.dot(q) * inv;
        if (v < 0.0f || u + v > 1.0f)
            return;
        const PxReal t = e2.dot(q) * inv;
        // Before the first hit a distance equal to maxDist is accepted. Afterwards a tie keeps the
        // triangle found earlier.
        if (t < 0.0f || t > m_Best || (m_Found && t == m_Best))
            return;
        m_Best = t;
        m_Found = true;
        hit.t = t;
        hit.u = u;
        hit.v = v;
        hit.face = static_cast<PxU32>(triangleIndex);
        const PxVec3 n = e1.cross(e2);
        // Turned to face the ray, so a back side hit on a two-sided mesh also reports a normal
        // against the direction. It is not unit length yet.
        hit.normal = det > 0.0f ? n : -n;
    }
    bool Found() const { return m_Found; }
    LocalHit hit;

private:
    PxVec3 m_O, m_D;
    PxReal m_Best;
    bool m_BothSides, m_Any;
    bool m_Found = false;
};

// Only for convex and triangle meshes: any other type would be cast to a triangle mesh geometry.
const PxMeshScale& ScaleOf(const PxGeometry& geometry)
{
    return geometry.getType() == PxGeometryType::eCONVEXMESH ? static_cast<const PxConvexMeshGeometry&>(geometry).scale
                                                               : static_cast<const PxTriangleMeshGeometry&>(geometry).scale;
}

// A ray in the geometry's local frame; the normal comes back local too.
bool LocalRaycast(const PxGeometry& geometry, const PxVec3& o, const PxVec3& d, PxReal maxDist, PxHitFlags flags, bool any, LocalHit& hit)
{
    switch (geometry.getType())
    {
        case PxGeometryType::eSPHERE: return RaySphere(o, d, PxVec3(0.0f), static_cast<const PxSphereGeometry&>(geometry).radius, maxDist, hit);
        case PxGeometryType::eBOX: return RayBox(o, d, static_cast<const PxBoxGeometry&>(geometry).halfExtents, maxDist, hit);
        case PxGeometryType::eCAPSULE:
        {
            const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
            return RayCapsule(o, d, PxVec3(-capsule.halfHeight, 0.0f, 0.0f), PxVec3(capsule.halfHeight, 0.0f, 0.0f), capsule.radius, maxDist, hit);
        }
        case PxGeometryType::ePLANE: return RayPlane(o, d, 0.0f, maxDist, hit);
        case PxGeometryType::eCONVEXMESH:
        {
            const PxMeshScale& scale = ScaleOf(geometry);
            const kit::ConvexMeshCore& core = kit::ActorAccess::Mesh(*static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh);
            // The direction is not normalised after unscaling, which keeps t in scaled units. With
            // a uniform scale of 2 a unit direction becomes 0.5 long, so a plane 5 unscaled units
            // away is met at t = 10, its true distance.
            if (!RayHull(scale.inverseTransform(o), scale.inverseTransform(d), core.planes, maxDist, hit))
                return false;
            // Normals take the inverse scale to stay perpendicular to their faces. Stretching x by
            // 2 turns the face direction (1,-1) into (2,-1), and the normal (1,1) into (0.5,1),
            // whose dot product is still zero.
            hit.normal = scale.inverseTransform(hit.normal).getNormalized();
            return true;
        }
        case PxGeometryType::eTRIANGLEMESH:
        {
            const PxTriangleMeshGeometry& mesh = static_cast<const PxTriangleMeshGeometry&>(geometry);
            const kit::TriangleMeshCore& core = kit::ActorAccess::Mesh(*mesh.triangleMesh);
            const PxVec3 so = mesh.scale.inverseTransform(o), sd = mesh.scale.inverseTransform(d);
            const bool bothSides = (flags & PxHitFlag::eMESH_BOTH_SIDES) != 0 || (mesh.meshFlags & PxMeshGeometryFlag::eDOUBLE_SIDED) != 0;
            // Sides are told apart in the unscaled frame: a scale, even a
            // mirroring one, keeps each side where it is, and the normal
            // through the inverse scale points to the same side.
            MeshRayCallback callback(so, sd, maxDist, bothSides, any);
            // The tree is walked over a segment in the unscaled frame, ending where the scaled ray
            // reaches maxDist.
            core.shape->performRaycast(&callback, ToBullet(so), ToBullet(so + sd * maxDist));
            if (!callback.Found())
                return false;
            hit = callback.hit;
            hit.normal = mesh.scale.inverseTransform(hit.normal).getNormalized();
            // u and v belong to the second and third corner, so exchanging them suits a triangle
            // whose two corners are exchanged.
            if (core.flipped)
                std::swap(hit.u, hit.v);
            return true;
        }
        default: return false;
    }
}

// ---- closest points in a local frame ----

// The closest point of a convex geometry to p (p itself when inside) and
// whether p is inside. Meshes and planes are not handled here.
bool LocalClosestPoint(const PxGeometry& geometry, const PxVec3& p, PxVec3& closest, bool& inside)
{
    switch (geometry.getType())
    {
        case PxGeometryType::eSPHERE:
        {
            const PxReal r = static_cast<const PxSphereGeometry&>(geometry).radius;
            const PxReal length = p.magnitude();
            // The surface counts as inside. Beyond it the length exceeds the radius, so the
            // division on the next line is not by zero for a valid sphere.
            inside = length <= r;
            closest = inside ? p : p * (r / length);
            return true;
        }
        case PxGeometryType::eBOX:
        {
            const PxVec3 half = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
            closest = ClosestOnBox(p, half);
            // Clamping leaves a point within the box unchanged, so exact equality is the right
            // test here.
            inside = closest == p;
            return true;
        }
        case PxGeometryType::eCAPSULE:
        {
            const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
            // A capsule is a sphere around the nearest axis point, so the rest follows the sphere
            // case with that point as its centre.
            const PxVec3 onAxis = ClosestOnSegment(p, PxVec3(-capsule.halfHeight, 0.0f, 0.0f), PxVec3(capsule.halfHeight, 0.0f, 0.0f));
            const PxVec3 offset = p - onAxis;
            const PxReal length = offset.magnitude();
            inside = length <= capsule.radius;
            closest = inside ? p : onAxis + offset * (capsule.radius / length);
            return true;
        }
        case PxGeometryType::eCONVEXMESH:
        {
            const PxConvexMeshGeometry& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
            const std::vector<PxVec3> points = kit::ScaledVertices(kit::ActorAccess::Mesh(*convex.convexMesh), convex.scale);
            // The hull takes the address of the first point, so the mesh must have at least one
            // vertex.
            btConvexHullShape hull(&points[0].x, static_cast<int>(points.size()), sizeof(PxVec3));
            hull.setMargin(0.0f);
            // A sphere of radius zero stands for the point, since Bullet measures between two
            // convex shapes.
            btSphereShape dot(0.0f);
            btGjkEpaSolver2::sResults result;
            const btTransform identity = btTransform::getIdentity();
            // Bullet returns false when it finds no gap between the shapes, which is read here as
            // p being inside the hull.
            if (!btGjkEpaSolver2::Distance(&dot, btTransform(btQuaternion::getIdentity(), ToBullet(p)), &hull, identity, btVector3(1, 0, 0), result))
            {
                inside = true;
                closest = p;
                return true;
            }
            inside = false;
            // Witness 1 belongs to the second shape passed, the hull.
            closest = FromBullet(result.witnesses[1]);
            return true;
        }
        default: return false;
    }
}

// Closest point of a triangle mesh (local frame) to p within radius;
// false when no triangle is that close.
class MeshNearestCallback : public btTriangleCallback
{
public:
    // Only a reference to the scale is kept, so the geometry it comes from must outlive the
    // callback.
    MeshNearestCallback(const PxVec3& p, const PxMeshScale& scale, PxReal radius) : m_P(p), m_Scale(scale), m_Best2(radius * radius) {}
    void processTriangle(btVector3* triangle, int, int triangleIndex) override
    {
        // Corners are scaled before measuring, because distances in the unscaled frame would be
        // wrong under an uneven scale.
        const PxVec3 a = m_Scale.transform(FromBullet(triangle[0])), b = m_Scale.transform(FromBullet(triangle[1])),
                     c = m_Scale.transform(FromBullet(triangle[2]));
        const PxVec3 q = ClosestOnTriangle(m_P, a, b, c);
        const PxReal d2 = (q - m_P).magnitudeSquared();
        // The limit starts at the squared radius and shrinks to the best distance so far. A
        // triangle exactly at the radius is accepted as long as nothing has been found.
        if (d2 > m_Best2 || (found && d2 == m_Best2))
            return;
        m_Best2 = d2;
        found = true;
        closest = q;
        face = static_cast<PxU32>(triangleIndex);
        normal = (b - a).cross(c - a).getNormalized();
    }
    bool found = false;
    PxVec3 closest = PxVec3(0.0f), normal = PxVec3(0.0f);
    PxU32 face = kPxNoFace;

private:
    PxVec3 m_P;
    const PxMeshScale& m_Scale;
    PxReal m_Best2;
};

// The unscaled-frame box holding a local box (for walking a mesh's tree).
void UnscaledBox(const PxMeshScale& scale, const PxVec3& minimum, const PxVec3& maximum, btVector3& outMin, btVector3& outMax)
{
    // All eight corners are converted, because a scale with its own rotation can tilt the box and
    // any corner may then become an extreme.
    PxVec3 low(1e30f), high(-1e30f);
    for (int corner = 0; corner < 8; ++corner)
    {
        const PxVec3 p((corner & 1) ? maximum.x : minimum.x, (corner & 2) ? maximum.y : minimum.y, (corner & 4) ? maximum.z : minimum.z);
        const PxVec3 q = scale.inverseTransform(p);
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = std::min(low[axis], q[axis]);
            high[axis] = std::max(high[axis], q[axis]);
        }
    }
    // The small padding keeps a flat box or a triangle lying exactly on its border from being lost
    // to rounding.
    outMin = ToBullet(low - PxVec3(1e-5f));
    outMax = ToBullet(high + PxVec3(1e-5f));
}

bool MeshNearest(const PxTriangleMeshGeometry& mesh, const PxVec3& p, PxReal radius, MeshNearestCallback& callback)
{
    btVector3 minimum, maximum;
    // The box around the sphere only selects candidates from the tree. The callback applies the
    // true round distance, so box corners outside the radius add no hits.
    UnscaledBox(mesh.scale, p - PxVec3(radius), p + PxVec3(radius), minimum, maximum);
    kit::ActorAccess::Mesh(*mesh.triangleMesh).shape->processAllTriangles(&callback, minimum, maximum);
    return callback.found;
}

// How far a sphere at centre (local frame) overlaps the geometry: depth,
// the direction that pushes the sphere out, and the point on the surface.
bool SpherePenetration(const PxGeometry& geometry, const PxVec3& centre, PxReal r, PxReal& depth, PxVec3& normal, PxVec3& point)
{
    switch (geometry.getType())
    {
        case PxGeometryType::ePLANE:
            // A sphere just touching the plane has no depth and does not count.
            if (centre.x >= r)
                return false;
            depth = r - centre.x;
            normal = PxVec3(1.0f, 0.0f, 0.0f);
            point = PxVec3(0.0f, centre.y, centre.z);
            return true;
        case PxGeometryType::eTRIANGLEMESH:
        {
            MeshNearestCallback nearest(centre, static_cast<const PxTriangleMeshGeometry&>(geometry).scale, r);
            if (!MeshNearest(static_cast<const PxTriangleMeshGeometry&>(geometry), centre, r, nearest))
                return false;
            const PxVec3 offset = centre - nearest.closest;
            const PxReal length = offset.magnitude();
            depth = r - length;
            // With the centre exactly on the triangle there is no offset to give a direction, so
            // the triangle's own normal is used.
            normal = length > 0.0f ? offset * (1.0f / length) : nearest.normal;
            point = nearest.closest;
            return true;
        }
        default: break;
    }
    // The remaining types are convex. The closest point settles the case of a centre outside, and
    // a centre inside needs a way out for each type.
    PxVec3 closest;
    bool inside = false;
    if (!LocalClosestPoint(geometry, centre, closest, inside))
        return false;
    if (!inside)
    {
        const PxVec3 offset = centre - closest;
        const PxReal length = offset.magnitude();
        if (length >= r)
            return false;
        depth = r - length;
        // The direction runs from the surface to the centre, so moving the sphere by depth along
        // it just ends the contact.
        normal = offset * (1.0f / length);
        point = closest;
        return true;
    }
    // The centre is inside: out through the nearest face.
    switch (geometry.getType())
    {
        case PxGeometryType::eSPHERE:
        {
            const PxReal radius = static_cast<const PxSphereGeometry&>(geometry).radius;
            const PxReal length = centre.magnitude();
            // At the very centre all directions are equally short, so +y is chosen rather than
            // dividing by zero.
            normal = length > 0.0f ? centre * (1.0f / length) : PxVec3(0.0f, 1.0f, 0.0f);
            // The way out covers the rest of the target's radius and the sphere's own. With radius
            // 2, a centre 0.5 from the middle and r = 1, depth is 2.5 and the centre ends at 3,
            // which is 2 + 1.
            depth = radius - length + r;
            point = normal * radius;
            return true;
        }
        case PxGeometryType::eCAPSULE:
        {
            const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
            const PxVec3 onAxis = ClosestOnSegment(centre, PxVec3(-capsule.halfHeight, 0.0f, 0.0f), PxVec3(capsule.halfHeight, 0.0f, 0.0f));
            const PxVec3 offset = centre - onAxis;
            const PxReal length = offset.magnitude();
            // On the axis itself +y is one of the shortest ways out, because the capsule lies
            // along x.
            normal = length > 0.0f ? offset * (1.0f / length) : PxVec3(0.0f, 1.0f, 0.0f);
            depth = capsule.radius - length + r;
            point = onAxis + normal * capsule.radius;
            return true;
        }
        case PxGeometryType::eBOX:
        {
            const PxVec3 half = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
            int axis = 0;
            // Finds the face with the least distance to the centre. With half extents (1,2,3) and
            // a centre at (0.8,0,0) that is +x at 0.2, so r = 0.5 gives a depth of 0.7 and moves
            // the centre to 1.5.
            PxReal least = half.x - std::fabs(centre.x);
            for (int i = 1; i < 3; ++i)
            {
                const PxReal gap = half[i] - std::fabs(centre[i]);
                if (gap < least)
                {
                    least = gap;
                    axis = i;
                }
            }
            normal = PxVec3(0.0f);
            normal[axis] = centre[axis] >= 0.0f ? 1.0f : -1.0f;
            depth = least + r;
            point = centre;
            point[axis] = half[axis] * normal[axis];
            return true;
        }
        case PxGeometryType::eCONVEXMESH:
        {
            const PxConvexMeshGeometry& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
            const kit::ConvexMeshCore& core = kit::ActorAccess::Mesh(*convex.convexMesh);
            const std::vector<PxVec3> points = kit::ScaledVertices(core, convex.scale);
            PxReal least = 1e30f;
            // Every three indices form one triangle of the hull. The nearest face plane gives the
            // shortest way out of a convex body.
            for (size_t i = 0; i + 2 < core.indices.size(); i += 3)
            {
                const PxVec3& a = points[core.indices[i]];
                const PxVec3 n = (points[core.indices[i + 1]] - a).cross(points[core.indices[i + 2]] - a).getNormalized();
                const PxReal gap = -(n.dot(centre - a));
                // Triangles without area have no direction and are skipped.
                if (n.isZero() || gap >= least)
                    continue;
                least = gap;
                normal = n;
            }
            depth = least + r;
            point = centre + normal * least;
            return true;
        }
        default: return false;
    }
}

// ---- sweeps ----

// A sphere of radius r swept from o along d against a box: the ray against
// the box grown by r, corrected on the rounded edges and corners.
bool SweepSphereBox(const PxVec3& o, const PxVec3& d, PxReal r, const PxVec3& half, PxReal maxDist, LocalHit& hit)
{
    LocalHit grown;
    // The grown box contains every centre position at which the sphere touches the real box, so
    // missing it means missing the box.
    if (!RayBox(o, d, half + PxVec3(r), maxDist, grown))
        return false;
    const PxVec3 p = o + d * grown.t;
    // Counts the axes on which the entry point lies beyond the real box. With one at most, the
    // sphere meets a flat face and the grown box is exact there; with two or three it has square
    // edges where the true shape is round.
    int outside = 0;
    for (int i = 0; i < 3; ++i)
        outside += (p[i] < -half[i] || p[i] > half[i]) ? 1 : 0;
    if (outside <= 1)
    {
        hit = grown;
        return true;
    }
    // An edge or corner region: the nearest of the capsules along the box's
    // edges meeting there.
    PxVec3 corner;
    for (int i = 0; i < 3; ++i)
        corner[i] = p[i] < 0.0f ? -half[i] : half[i];
    bool found = false;
    // Edges as capsules of radius r give the rounded surface. For a unit half cube and r = 0.5,
    // moving along -x from (5, 1.4, 0), the grown box says 3.5, but the rounded edge is met at x =
    // 1.3, so the distance is 3.7.
    for (int axis = 0; axis < 3; ++axis)
    {
        PxVec3 other = corner;
        other[axis] = -corner[axis];
        LocalHit edge;
        if (RayCapsule(o, d, corner, other, r, maxDist, edge) && !edge.inside && (!found || edge.t < hit.t))
        {
            hit = edge;
            found = true;
        }
    }
    return found;
}

class ClosestCast : public btCollisionWorld::ClosestConvexResultCallback
{
public:
    // The base class only stores these end points for its user. The hit point and fraction come
    // from the cast result, so zeros do no harm.
    ClosestCast() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Bullet passes shape information for triangle hits; when it is null, face is left as it
        // was.
        if (result.m_localShapeInfo != nullptr)
            face = static_cast<PxU32>(result.m_localShapeInfo->m_triangleIndex);
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    PxU32 face = kPxNoFace;
};

// Bullet counterpart of a convex geometry, or null for planes and triangle meshes. points is
// filled only for a convex mesh, with its scaled vertices.
std::unique_ptr<btConvexShape> ConvexShapeOf(const PxGeometry& geometry, std::vector<PxVec3>& points)
{
    switch (geometry.getType())
    {
        case PxGeometryType::eSPHERE: return std::make_unique<btSphereShape>(static_cast<const PxSphereGeometry&>(geometry).radius);
        case PxGeometryType::eCAPSULE:
        {
            const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
            return std::make_unique<btCapsuleShapeX>(capsule.radius, capsule.halfHeight * 2.0f);
        }
        case PxGeometryType::eBOX:
        {
            auto box = std::make_unique<btBoxShape>(ToBullet(static_cast<const PxBoxGeometry&>(geometry).halfExtents));
            // Queries need the box's true corners, so it has no margin here, unlike the boxes made
            // by RebuildShape.
            box->setMargin(0.0f);
            return box;
        }
        case PxGeometryType::eCONVEXMESH:
        {
            const PxConvexMeshGeometry& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
            points = kit::ScaledVertices(kit::ActorAccess::Mesh(*convex.convexMesh), convex.scale);
            auto hull = std::make_unique<btConvexHullShape>(&points[0].x, static_cast<int>(points.size()), sizeof(PxVec3));
            hull->setMargin(0.0f);
            return hull;
        }
        default: return nullptr;
    }
}

// Bullet's convex cast of the swept shape against a hull or a mesh, in the
// target's local frame.
bool CastAgainst(const btConvexShape& swept, const PxTransform& from, const PxVec3& d, PxReal maxDist, const PxGeometry& target, LocalHit& hit,
                 PxVec3& point)
{
    std::vector<PxVec3> points;
    std::unique_ptr<btCollisionShape> owned;
    if (target.getType() == PxGeometryType::eTRIANGLEMESH)
        owned.reset(kit::MakeMeshShape(target));
    else
        owned = ConvexShapeOf(target, points);
    if (owned == nullptr)
        return false;
    // The object keeps its identity transform, because the swept shape is already expressed in the
    // target's frame.
    btCollisionObject object;
    object.setCollisionShape(owned.get());
    ClosestCast result;
    const btTransform start = ToBullet(from);
    // The rotation is the same at both ends, so the shape slides without turning.
    const btTransform end(start.getRotation(), start.getOrigin() + ToBullet(d * maxDist));
    btCollisionWorld::objectQuerySingle(&swept, start, end, &object, owned.get(), btTransform::getIdentity(), result, 0.0f);
    if (!result.hasHit())
        return false;
    // Bullet reports a fraction of the path: 0.25 of a maxDist of 8 is a distance of 2.
    hit.t = result.m_closestHitFraction * maxDist;
    hit.normal = FromBullet(result.m_hitNormalWorld).getNormalized();
    hit.face = result.face;
    point = FromBullet(result.m_hitPointWorld);
    return true;
}

// GJK measures the shapes without their margins (a sphere is its centre, a
// capsule its segment): they are apart when that gap exceeds both margins.
bool Separated(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB)
{
    btGjkEpaSolver2::sResults result;
    // A false result is taken as contact, so the pair is not separated.
    if (!btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, btVector3(1, 0, 0), result))
        return false;
    // Two spheres of radius 1 and 2 have margins 1 and 2, so centres 3.5 apart are separate and
    // centres 3 apart are not. The small tolerance counts bare touching as overlap.
    return result.distance > a.getMargin() + b.getMargin() + 1e-6f;
}

// Any overlap between a convex shape at a local pose and a triangle mesh.
class MeshOverlapCallback : public btTriangleCallback
{
public:
    MeshOverlapCallback(const btConvexShape& shape, const btTransform& pose, const PxMeshScale& scale) : m_Shape(shape), m_Pose(pose), m_Scale(scale) {}
    void processTriangle(btVector3* triangle, int, int) override
    {
        // One overlapping triangle is enough, so later ones return at once.
        if (found)
            return;
        // The convex shape is posed in the scaled frame, so each triangle is scaled before the
        // comparison.
        btTriangleShape piece(ToBullet(m_Scale.transform(FromBullet(triangle[0]))), ToBullet(m_Scale.transform(FromBullet(triangle[1]))),
                              ToBullet(m_Scale.transform(FromBullet(triangle[2]))));
        piece.setMargin(0.0f);
        btGjkEpaSolver2::sResults result;
        found = !Separated(m_Shape, m_Pose, piece, btTransform::getIdentity());
    }
    bool found = false;

private:
    const btConvexShape& m_Shape;
    btTransform m_Pose;
    const PxMeshScale& m_Scale;
};
}

// Writes one hit at most, into rayHits[0], and returns the number written. unitDir must be of unit
// length for distances to be right.
PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry, const PxTransform& pose, PxReal maxDist,
                               PxHitFlags hitFlags, PxU32 maxHits, PxRaycastHit* rayHits, bool anyHit)
{
    // Written as a negated comparison, so that a NaN distance is refused along with negative ones.
    if (maxHits == 0 || rayHits == nullptr || !(maxDist >= 0.0f))
        return 0;
    const PxVec3 o = pose.transformInv(origin), d = pose.q.rotateInv(unitDir);
    LocalHit hit;
    if (!LocalRaycast(geometry, o, d, maxDist, hitFlags, anyHit, hit))
        return 0;
    PxRaycastHit& out = rayHits[0];
    out = PxRaycastHit();
    out.distance = hit.t;
    out.faceIndex = hit.face;
    // Any-hit callers get only a distance and a face. On a triangle mesh these belong to the first
    // triangle found, which need not be the nearest.
    if (anyHit)
        return 1;
    out.flags = PxHitFlag::eDISTANCE | PxHitFlag::ePOSITION | PxHitFlag::eNORMAL;
    out.position = origin + unitDir * hit.t;
    // A start inside has no surface normal, so the reversed ray direction is reported, with
    // distance zero and the origin as position.
    out.normal = hit.inside ? -unitDir : pose.q.rotate(hit.normal);
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        out.flags |= PxHitFlag::eUV;
        out.u = hit.u;
        out.v = hit.v;
    }
    return 1;
}

// Moves geometry0 along unitDir against a fixed geometry1. On a miss sweepHit holds its defaults,
// because it is reset before any test.
bool PxGeometryQuery::sweep(const PxVec3& unitDir, PxReal maxDist, const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1,
                            const PxTransform& pose1, PxSweepHit& sweepHit, PxHitFlags hitFlags, PxReal inflation)
{
    sweepHit = PxSweepHit();
    if (!(maxDist >= 0.0f))
        return false;
    // Pose of the moving geometry as seen from the fixed one, so that the fixed one can stay at
    // the origin.
    const PxTransform local = pose1.transformInv(pose0);
    const PxVec3 d = pose1.q.rotateInv(unitDir);
    const bool sphere = geometry0.getType() == PxGeometryType::eSPHERE;
    const PxReal r = sphere ? static_cast<const PxSphereGeometry&>(geometry0).radius + inflation : 0.0f;
    // Fills the hit from values in the target's frame, turning normal and point to world space. It
    // returns true so that callers can return its result directly.
    const auto finish = [&](PxReal distance, const PxVec3& localNormal, const PxVec3& localPoint, PxU32 face) {
        sweepHit.flags = PxHitFlag::eDISTANCE | PxHitFlag::eNORMAL | PxHitFlag::ePOSITION;
        sweepHit.distance = distance;
        sweepHit.normal = pose1.q.rotate(localNormal);
        sweepHit.position = pose1.transform(localPoint);
        sweepHit.faceIndex = face;
        return true;
    };
    // An overlap at the start is handled first, as the ray tests below give no normal for it.
    // Callers who rule it out by flag save this work.
    if (sphere && (hitFlags & PxHitFlag::eASSUME_NO_INITIAL_OVERLAP) == 0)
    {
        PxReal depth;
        PxVec3 normal, point;
        if (SpherePenetration(geometry1, local.p, r, depth, normal, point))
        {
            // With eMTD the distance is the negative depth and the normal points out of the
            // target, so moving the sphere by depth along the normal separates the two. Without it
            // the hit is at distance zero, facing against the motion.
            if ((hitFlags & PxHitFlag::eMTD) != 0)
                return finish(-depth, normal, point, kPxNoFace);
            return finish(0.0f, -d, local.p, kPxNoFace);
        }
    }
    if (!sphere)
    {
        if (geometry0.getType() == PxGeometryType::eTRIANGLEMESH || geometry0.getType() == PxGeometryType::ePLANE)
        {
            PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxGeometryQuery::sweep: only convex geometries are swept");
            return false;
        }
        // The overlap test yields no depth, so a start in contact is reported at distance zero,
        // with the moving shape's own position as the point.
        if ((hitFlags & PxHitFlag::eASSUME_NO_INITIAL_OVERLAP) == 0 && overlap(geometry0, pose0, geometry1, pose1))
            return finish(0.0f, -d, local.p, kPxNoFace);
        std::vector<PxVec3> points;
        std::unique_ptr<btConvexShape> swept = ConvexShapeOf(geometry0, points);
        LocalHit hit;
        PxVec3 point;
        if (swept == nullptr || !CastAgainst(*swept, local, d, maxDist, geometry1, hit, point))
            return false;
        return finish(hit.t, hit.normal, point, hit.face);
    }
    const PxVec3 o = local.p;
    LocalHit hit;
    bool found = false;
    switch (geometry1.getType())
    {
        case PxGeometryType::eSPHERE:
            // Two spheres touch when their centres are the sum of the radii apart, so a ray
            // against one sphere of that radius is exact. The capsule case below works the same
            // way.
            found = RaySphere(o, d, PxVec3(0.0f), static_cast<const PxSphereGeometry&>(geometry1).radius + r, maxDist, hit);
            break;
        case PxGeometryType::eCAPSULE:
        {
            const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry1);
            found = RayCapsule(o, d, PxVec3(-capsule.halfHeight, 0.0f, 0.0f), PxVec3(capsule.halfHeight, 0.0f, 0.0f), capsule.radius + r, maxDist, hit);
            break;
        }
        case PxGeometryType::eBOX: found = SweepSphereBox(o, d, r, static_cast<const PxBoxGeometry&>(geometry1).halfExtents, maxDist, hit); break;
        // The plane is raised by the radius. A sphere of radius 0.5 with its centre at x = 3
        // moving along -x stops after 2.5, when the centre is at 0.5.
        case PxGeometryType::ePLANE: found = RayPlane(o, d, r, maxDist, hit); break;
        case PxGeometryType::eCONVEXMESH:
        case PxGeometryType::eTRIANGLEMESH:
        {
            btSphereShape ball(r);
            PxVec3 point;
            if (!CastAgainst(ball, PxTransform(o), d, maxDist, geometry1, hit, point))
                return false;
            // A triangle struck from behind can yield a normal along the motion; it is turned so
            // that it always opposes the sweep.
            if (hit.normal.dot(d) > 0.0f)
                hit.normal = -hit.normal;
            return finish(hit.t, hit.normal, point, hit.face);
        }
        default: return false;
    }
    // A hit marked inside has no normal or contact point to report, so it is not passed on.
    if (!found || hit.inside)
        return false;
    // The ray tests follow the sphere's centre. Stepping back by r along the normal gives the
    // contact point on the surface.
    return finish(hit.t, hit.normal, o + d * hit.t - hit.normal * r, kPxNoFace);
}

bool PxGeometryQuery::overlap(const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1)
{
    // Moves a mesh or plane to the second place, so the code below can rely on a convex first
    // geometry. The swapped call cannot swap again, and two non-convex geometries are reported as
    // not overlapping.
    if (geometry0.getType() == PxGeometryType::eTRIANGLEMESH || geometry0.getType() == PxGeometryType::ePLANE)
    {
        if (geometry1.getType() == PxGeometryType::eTRIANGLEMESH || geometry1.getType() == PxGeometryType::ePLANE)
            return false;
        return overlap(geometry1, pose1, geometry0, pose0);
    }
    const PxTransform local = pose1.transformInv(pose0);
    if (geometry0.getType() == PxGeometryType::eSPHERE)
    {
        PxReal depth;
        PxVec3 normal, point;
        // SpherePenetration turns down a gap equal to the radius for convex targets, so at radii
        // around one unit the slight growth makes bare touching count.
        return SpherePenetration(geometry1, local.p, static_cast<const PxSphereGeometry&>(geometry0).radius + 1e-6f, depth, normal, point);
    }
    std::vector<PxVec3> points;
    std::unique_ptr<btConvexShape> shape = ConvexShapeOf(geometry0, points);
    if (shape == nullptr)
        return false;
    const btTransform pose = ToBullet(local);
    switch (geometry1.getType())
    {
        case PxGeometryType::ePLANE:
        {
            // The lowest point along the plane's normal.
            const btVector3 deepest = pose(shape->localGetSupportingVertex(pose.getBasis().transpose() * btVector3(-1.0f, 0.0f, 0.0f)));
            // The plane's surface is x = 0 in this frame, so the shape overlaps as soon as its
            // lowest point is at or below zero.
            return deepest.x() <= 0.0f;
        }
        case PxGeometryType::eTRIANGLEMESH:
        {
            const PxTriangleMeshGeometry& mesh = static_cast<const PxTriangleMeshGeometry&>(geometry1);
            btVector3 low, high;
            // The shape's bounds are taken in the scaled frame and converted to the unscaled one,
            // where the tree lives. They only narrow the triangles, and the callback does the
            // exact test.
            shape->getAabb(pose, low, high);
            btVector3 meshLow, meshHigh;
            UnscaledBox(mesh.scale, FromBullet(low), FromBullet(high), meshLow, meshHigh);
            MeshOverlapCallback callback(*shape, pose, mesh.scale);
            kit::ActorAccess::Mesh(*mesh.triangleMesh).shape->processAllTriangles(&callback, meshLow, meshHigh);
            return callback.found;
        }
        default: break;
    }
    std::vector<PxVec3> otherPoints;
    std::unique_ptr<btConvexShape> other = ConvexShapeOf(geometry1, otherPoints);
    if (other == nullptr)
        return false;
    // Both shapes are convex here, and the second sits at the origin of the shared frame.
    return !Separated(*shape, pose, *other, btTransform::getIdentity());
}

// Returns the squared distance from the point to the geometry, zero when the point is inside, and
// -1 with a reported error for planes, triangle meshes and unknown types. closestPoint may be null
// and is not written on error.
PxReal PxGeometryQuery::pointDistance(const PxVec3& point, const PxGeometry& geometry, const PxTransform& pose, PxVec3* closestPoint)
{
    const PxVec3 p = pose.transformInv(point);
    PxVec3 closest;
    bool inside = false;
    if (geometry.getType() == PxGeometryType::ePLANE || geometry.getType() == PxGeometryType::eTRIANGLEMESH ||
        !LocalClosestPoint(geometry, p, closest, inside))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxGeometryQuery::pointDistance: not for this geometry type");
        return -1.0f;
    }
    if (inside)
    {
        // The closest point of a solid to a point inside it is that point, and the caller's own
        // value avoids a rounding trip through the local frame.
        if (closestPoint != nullptr)
            *closestPoint = point;
        return 0.0f;
    }
    const PxVec3 world = pose.transform(closest);
    if (closestPoint != nullptr)
        *closestPoint = world;
    // No root is taken: a point 3 units away yields 9, so callers comparing with a radius must
    // square it.
    return (world - point).magnitudeSquared();
}
}
