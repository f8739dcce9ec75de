/*
 * Cooks point and triangle data into the portable mesh format, and turns cooked streams back into
 * meshes that Bullet can collide with. Cooking gathers plain vectors, for hulls runs them through
 * ComputeHull up to three times, and ends in PxWriteCookedMesh. Loading starts with
 * PxReadCookedMesh and fills a core that the mesh object owns and deletes. MakeMeshShape then
 * builds a Bullet shape per geometry from that shared core, so the reference counts kept through
 * RetainGeometry and ReleaseGeometry must keep the mesh alive while such shapes exist.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btGeometryUtil.h>

#include "PlatformLayer/PhysX/Bullet/BulletConversions.h"
#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/Bullet/MeshCores.h"
#include "PlatformLayer/PhysX/PxCooking.h"
#include "PlatformLayer/PhysX/PxCookedMeshFormat.h"
#include "PlatformLayer/PhysX/PxPhysics.h"

namespace physx
{
namespace
{
PxBounds3 BoundsOf(const std::vector<PxVec3>& points)
{
    // The box starts inside out so that the first point sets both ends. An empty list leaves it
    // that way, with minimum above maximum.
    PxBounds3 bounds(PxVec3(1e30f), PxVec3(-1e30f));
    for (const PxVec3& p : points)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            bounds.minimum[axis] = std::min(bounds.minimum[axis], p[axis]);
            bounds.maximum[axis] = std::max(bounds.maximum[axis], p[axis]);
        }
    }
    return bounds;
}

PxVec3 PointAt(const PxBoundedData& data, PxU32 index)
{
    PxVec3 p;
    // The stride may be larger than a point, for example when positions are interleaved with other
    // data. Copying the bytes avoids any demand on the alignment of the source.
    std::memcpy(&p, static_cast<const PxU8*>(data.data) + static_cast<size_t>(index) * data.stride, sizeof(PxVec3));
    return p;
}

// Face planes of a hull from its outward-wound triangles; nearly equal
// planes are kept once.
std::vector<kit::HullPlane> PlanesOf(const std::vector<PxVec3>& vertices, const std::vector<PxU16>& indices)
{
    std::vector<kit::HullPlane> planes;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const PxVec3 &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        const PxVec3 n = (b - a).cross(c - a);
        // A triangle without area has no direction to normalise, so it adds no plane.
        if (n.magnitudeSquared() <= 0.0f)
            continue;
        const PxVec3 unit = n.getNormalized();
        // A point p lies on or behind the face when normal.dot(p) + d <= 0. For a face at z = 1
        // looking up, the normal is (0, 0, 1) and d is -1.
        const kit::HullPlane plane{unit, -unit.dot(a)};
        // The two triangles of a cube face give the same plane, so 12 triangles end as 6 planes.
        // Both direction and offset must agree, which keeps parallel faces at different depths
        // apart.
        const bool known = std::any_of(planes.begin(), planes.end(), [&plane](const kit::HullPlane& p) {
            return p.normal.dot(plane.normal) > 0.99999f && std::fabs(p.d - plane.d) < 1e-5f;
        });
        if (!known)
            planes.push_back(plane);
    }
    return planes;
}

// The hull of the points as vertices and outward triangles; false when
// the points span no volume.
bool ComputeHull(const std::vector<PxVec3>& points, std::vector<PxVec3>& vertices, std::vector<PxU16>& indices)
{
    btConvexHullComputer hull;
    if (points.size() < 4 || hull.compute(&points[0].x, sizeof(PxVec3), static_cast<int>(points.size()), 0.0f, 0.0f) < 0.0f ||
        hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    // The points have already been read by now. From here on a failure leaves the rejected hull in
    // the outputs, so callers must drop them when the result is false.
    vertices.clear();
    indices.clear();
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.push_back(kit::FromBullet(hull.vertices[i]));
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        // A face is a loop of edges; fan it into triangles.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        // Corner a stays fixed while b and c walk round the loop, which keeps the winding of the
        // face. A face a, b, c, d gives (a, b, c) and (a, c, d).
        const int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        int b = edge->getSourceVertex();
        edge = edge->getNextEdgeOfFace();
        while (edge != first)
        {
            const int c = edge->getSourceVertex();
            indices.push_back(static_cast<PxU16>(a));
            indices.push_back(static_cast<PxU16>(b));
            indices.push_back(static_cast<PxU16>(c));
            b = c;
            edge = edge->getNextEdgeOfFace();
        }
    }
    // The volume must be more than a sliver.
    const PxBounds3 bounds = BoundsOf(vertices);
    const PxVec3 size = bounds.maximum - bounds.minimum;
    // The limit grows with the hull but has a floor: a hull 10 units long must be thicker than
    // 0.00001, and one shorter than 1 unit thicker than 0.000001.
    return size.minElement() > 1e-6f * std::max(1.0f, size.maxElement());
}

// At most limit of the points, spread out: the extremes along the axes
// first, then each time the point farthest from all chosen.
std::vector<PxVec3> SpreadPoints(const std::vector<PxVec3>& points, size_t limit)
{
    std::vector<PxVec3> chosen;
    // For each point, the squared distance to the closest chosen one. It drops to zero for a
    // chosen point and its exact duplicates, which is how both loops avoid taking a position
    // twice.
    std::vector<PxReal> nearest(points.size(), 1e30f);
    auto choose = [&](size_t index) {
        chosen.push_back(points[index]);
        for (size_t i = 0; i < points.size(); ++i)
            nearest[i] = std::min(nearest[i], (points[i] - points[index]).magnitudeSquared());
    };
    for (int axis = 0; axis < 3 && chosen.size() < limit; ++axis)
    {
        // The list must not be empty, since index 0 is used without a check. The caller only comes
        // here with more points than the limit.
        size_t low = 0, high = 0;
        for (size_t i = 1; i < points.size(); ++i)
        {
            low = points[i][axis] < points[low][axis] ? i : low;
            high = points[i][axis] > points[high][axis] ? i : high;
        }
        if (nearest[low] > 0.0f)
            choose(low);
        if (chosen.size() < limit && nearest[high] > 0.0f)
            choose(high);
    }
    while (chosen.size() < limit)
    {
        // With 0, 1, 5 and 10 on a line, the ends 0 and 10 are chosen first. The squared distances
        // left are 1 and 25, so 5 comes next.
        const size_t far = static_cast<size_t>(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
        // Only duplicates of chosen points are left, so the result may be shorter than the limit.
        if (nearest[far] <= 0.0f)
            break;
        choose(far);
    }
    return chosen;
}

// Pushes every face out by the distance: the new vertices are where the
// moved planes meet.
std::vector<PxVec3> InflatedPoints(const std::vector<PxVec3>& vertices, const std::vector<PxU16>& indices, PxReal distance)
{
    btAlignedObjectArray<btVector3> planes;
    for (const kit::HullPlane& plane : PlanesOf(vertices, indices))
    {
        btVector3 equation(plane.normal.x, plane.normal.y, plane.normal.z);
        // Lowering d moves the plane outwards: d = -1 with distance 0.1 becomes -1.1, so a face at
        // z = 1 moves to z = 1.1. Corners travel farther than the distance, as each of their
        // planes moves.
        equation.setW(plane.d - distance);
        planes.push_back(equation);
    }
    btAlignedObjectArray<btVector3> corners;
    // This gives bare corner points without faces, so the result has to go through ComputeHull
    // again to get triangles.
    btGeometryUtil::getVerticesFromPlaneEquations(planes, corners);
    std::vector<PxVec3> out;
    for (int i = 0; i < corners.size(); ++i)
        out.push_back(kit::FromBullet(corners[i]));
    return out;
}

void ReportCookingError(const char* message) { PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "%s", message); }
}

bool PxTriangleMeshDesc::isValid() const
{
    // The smallest triangle stride is three indices: 6 bytes for 16-bit ones, 12 bytes for 32-bit
    // ones.
    return points.count > 0 && points.count <= kCookedMeshMaxVertices && points.data != nullptr && points.stride >= sizeof(PxVec3) &&
           triangles.count > 0 && triangles.count <= kCookedMeshMaxTriangles && triangles.data != nullptr &&
           triangles.stride >= ((flags & PxMeshFlag::e16_BIT_INDICES) != 0 ? 6u : 12u);
}

bool PxConvexMeshDesc::isValid() const
{
    // The point count has no upper limit here, because cookConvexMesh reduces the hull to the
    // vertex limit later.
    return points.count >= 4 && points.data != nullptr && points.stride >= sizeof(PxVec3) && vertexLimit >= 4;
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream)
{
    if (!desc.isValid())
    {
        ReportCookingError("PxCooking::cookTriangleMesh: invalid descriptor");
        return false;
    }
    PxCookedMeshData data;
    data.kind = PxCookedMeshKind::eTRIANGLE_MESH;
    // Flipping is only recorded as a flag. The indices are written in their given order, and
    // createTriangleMesh reverses the winding when it loads them.
    data.flags = (desc.flags & PxMeshFlag::eFLIPNORMALS) != 0 ? kCookedMeshFlipNormals : 0;
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        data.positions.push_back(PointAt(desc.points, i));
        if (!data.positions.back().isFinite())
        {
            ReportCookingError("PxCooking::cookTriangleMesh: a point is not finite");
            return false;
        }
    }
    const bool shortIndices = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        const PxU8* triangle = static_cast<const PxU8*>(desc.triangles.data) + static_cast<size_t>(t) * desc.triangles.stride;
        for (int corner = 0; corner < 3; ++corner)
        {
            PxU32 index;
            if (shortIndices)
            {
                PxU16 small;
                std::memcpy(&small, triangle + corner * 2, 2);
                index = small;
            }
            else
            {
                std::memcpy(&index, triangle + corner * 4, 4);
            }
            // The test must see the full 32-bit value. After narrowing to 16 bits, 65538 would
            // read as 2 and could pass as a valid index.
            if (index >= desc.points.count)
            {
                ReportCookingError("PxCooking::cookTriangleMesh: a triangle index is not below the point count");
                return false;
            }
            data.indices.push_back(static_cast<PxU16>(index));
        }
    }
    // The byte order follows the target platform, not the machine that cooks; the reader swaps
    // when its host differs.
    return PxWriteCookedMesh(data, m_Params.targetPlatform == PxPlatform::ePLAYSTATION3, stream);
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream, PxConvexMeshCookingResult::Enum* condition)
{
    // Set first, so that the early returns below report a failure without each having to say so.
    if (condition != nullptr)
        *condition = PxConvexMeshCookingResult::eFAILURE;
    if (!desc.isValid() || (desc.flags & PxConvexFlag::eCOMPUTE_CONVEX) == 0)
    {
        ReportCookingError("PxCooking::cookConvexMesh: invalid descriptor (only computed hulls are cooked)");
        return false;
    }
    std::vector<PxVec3> points;
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        points.push_back(PointAt(desc.points, i));
        if (!points.back().isFinite())
            return false;
    }
    PxCookedMeshData data;
    data.kind = PxCookedMeshKind::eCONVEX_HULL;
    if (!ComputeHull(points, data.positions, data.indices))
    {
        if (condition != nullptr)
            *condition = PxConvexMeshCookingResult::eZERO_AREA_TEST_FAILED;
        return false;
    }
    // Inflating comes before the vertex limit, because the moved planes can meet in a different
    // number of corners than the hull had.
    if ((desc.flags & PxConvexFlag::eINFLATE_CONVEX) != 0 && m_Params.skinWidth > 0.0f)
    {
        // InflatedPoints returns its own vector before ComputeHull starts, so the positions and
        // indices can be both source and target.
        if (!ComputeHull(InflatedPoints(data.positions, data.indices, m_Params.skinWidth), data.positions, data.indices))
            return false;
    }
    const size_t limit = std::min<size_t>(desc.vertexLimit, kCookedHullMaxVertices);
    // The chosen points are all corners of the full hull, so the reduced hull lies within it and
    // may lose some volume. Hulls already within the limit are kept as they are.
    if (data.positions.size() > limit && !ComputeHull(SpreadPoints(data.positions, limit), data.positions, data.indices))
        return false;
    if (!PxWriteCookedMesh(data, m_Params.targetPlatform == PxPlatform::ePLAYSTATION3, stream))
        return false;
    if (condition != nullptr)
        *condition = PxConvexMeshCookingResult::eSUCCESS;
    return true;
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    PxCookedMeshData data;
    if (const char* problem = PxReadCookedMesh(stream, PxCookedMeshKind::eTRIANGLE_MESH, data))
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createTriangleMesh: %s", problem);
        return nullptr;
    }
    auto* core = new kit::TriangleMeshCore();
    core->vertices = std::move(data.positions);
    core->indices = std::move(data.indices);
    core->flipped = (data.flags & kCookedMeshFlipNormals) != 0;
    if (core->flipped)
    {
        // A triangle (0, 1, 2) becomes (0, 2, 1), which turns its normal round. The change is made
        // in the stored indices, so getTriangles returns the flipped order as well.
        for (size_t i = 0; i + 2 < core->indices.size(); i += 3)
            std::swap(core->indices[i + 1], core->indices[i + 2]);
    }
    core->bounds = BoundsOf(core->vertices);
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(core->indices.size() / 3);
    // Bullet keeps this pointer and the vertex pointer instead of copying the data. The two
    // vectors must therefore have their final contents and size by now, and must not be resized
    // while the shape exists.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(core->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(PxU16);
    part.m_numVertices = static_cast<int>(core->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(core->vertices.data());
    part.m_vertexStride = sizeof(PxVec3);
    // Bullet reads indices of this type as unsigned 16-bit values, which matches PxU16.
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    core->array = std::make_unique<btTriangleIndexVertexArray>();
    core->array->addIndexedMesh(part, PHY_SHORT);
    // The two flags ask for quantised box compression and for the bounding volume tree to be built
    // at once, so the costly step happens at load and not per shape.
    core->shape = std::make_unique<btBvhTriangleMeshShape>(core->array.get(), true, true);
    return new PxTriangleMesh(core);
}

PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    PxCookedMeshData data;
    if (const char* problem = PxReadCookedMesh(stream, PxCookedMeshKind::eCONVEX_HULL, data))
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createConvexMesh: %s", problem);
        return nullptr;
    }
    auto* core = new kit::ConvexMeshCore();
    core->vertices = std::move(data.positions);
    core->indices = std::move(data.indices);
    core->planes = PlanesOf(core->vertices, core->indices);
    core->bounds = BoundsOf(core->vertices);
    // Fewer than four distinct planes cannot close off a volume. PlanesOf skips triangles without
    // area and merges near-equal planes, so a hull with enough triangles can still fail here.
    if (core->planes.size() < 4)
    {
        // No mesh object owns the core yet, so it has to be deleted by hand.
        delete core;
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createConvexMesh: the hull encloses no volume");
        return nullptr;
    }
    return new PxConvexMesh(core);
}

PxHeightField* PxPhysics::createHeightField(const PxHeightFieldDesc& desc)
{
    if (!desc.isValid())
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createHeightField: invalid descriptor");
        return nullptr;
    }
    return new PxHeightField(desc.nbRows, desc.nbColumns);
}

PxTriangleMesh::~PxTriangleMesh() { delete m_Core; }
void PxTriangleMesh::release()
{
    // The last reference deletes the object and its core, so a caller must not use the pointer
    // after giving up its own reference.
    if (--m_References == 0)
        delete this;
}
PxU32 PxTriangleMesh::getNbVertices() const { return static_cast<PxU32>(m_Core->vertices.size()); }
const PxVec3* PxTriangleMesh::getVertices() const { return m_Core->vertices.data(); }
PxU32 PxTriangleMesh::getNbTriangles() const { return static_cast<PxU32>(m_Core->indices.size() / 3); }
const void* PxTriangleMesh::getTriangles() const { return m_Core->indices.data(); }
PxBounds3 PxTriangleMesh::getLocalBounds() const { return m_Core->bounds; }
bool PxTriangleMesh::flipsNormals() const { return m_Core->flipped; }

PxConvexMesh::~PxConvexMesh() { delete m_Core; }
void PxConvexMesh::release()
{
    if (--m_References == 0)
        delete this;
}
PxU32 PxConvexMesh::getNbVertices() const { return static_cast<PxU32>(m_Core->vertices.size()); }
const PxVec3* PxConvexMesh::getVertices() const { return m_Core->vertices.data(); }
// Counts the stored triangles, not the merged planes: a cube gives 12 here although its core holds
// 6 planes.
PxU32 PxConvexMesh::getNbPolygons() const { return static_cast<PxU32>(m_Core->indices.size() / 3); }
PxBounds3 PxConvexMesh::getLocalBounds() const { return m_Core->bounds; }

// Each scale factor must be above zero, so a hull can be stretched but not mirrored.
bool PxConvexMeshGeometry::isValid() const { return convexMesh != nullptr && scale.scale.isFinite() && scale.scale.minElement() > 0.0f && scale.rotation.isUnit(); }
bool PxTriangleMeshGeometry::isValid() const
{
    // Negative factors pass here, unlike for hulls, so a mesh may be mirrored. Only zero is
    // refused, as it would flatten the mesh.
    return triangleMesh != nullptr && scale.scale.isFinite() && scale.scale.x != 0.0f && scale.scale.y != 0.0f && scale.scale.z != 0.0f &&
           scale.rotation.isUnit();
}

namespace kit
{
// Works on copies, since the core is shared by geometries that may each have another scale.
std::vector<PxVec3> ScaledVertices(const ConvexMeshCore& core, const PxMeshScale& scale)
{
    std::vector<PxVec3> out;
    out.reserve(core.vertices.size());
    for (const PxVec3& v : core.vertices)
        out.push_back(scale.transform(v));
    return out;
}

btCollisionShape* MakeMeshShape(const PxGeometry& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
    {
        const PxConvexMeshGeometry& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
        const std::vector<PxVec3> points = ScaledVertices(ActorAccess::Mesh(*convex.convexMesh), convex.scale);
        // Bullet's hull shape copies the points, so the local vector may go away on return. Taking
        // the first element needs a non-empty list, which the header check ensures with its
        // minimum of 4 hull vertices.
        auto* shape = new btConvexHullShape(&points[0].x, static_cast<int>(points.size()), sizeof(PxVec3));
        // Bullet would otherwise add its default collision margin around the points and make the
        // hull collide larger than its vertices.
        shape->setMargin(0.0f);
        return shape;
    }
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        // Always a scaled wrapper: the cooked mesh's own shape is shared by
        // every kit shape using it, and Bullet's shape names its kit shape.
        const PxTriangleMeshGeometry& mesh = static_cast<const PxTriangleMeshGeometry&>(geometry);
        // The wrapper only points at the mesh's shape and applies the scale during queries, so the
        // tree is not rebuilt. The mesh must outlive the wrapper.
        return new btScaledBvhTriangleMeshShape(ActorAccess::Mesh(*mesh.triangleMesh).shape.get(), ToBullet(mesh.scale.scale));
    }
    // Null tells the caller that the geometry is not one of the two mesh types.
    return nullptr;
}

// Pairs with ReleaseGeometry: one call each per holder of the geometry. Types without a mesh need
// no count and fall through.
void RetainGeometry(const PxGeometry& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
        static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh->acquireReference();
    else if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh->acquireReference();
}

// This may delete the mesh, so a triangle mesh wrapper made from the geometry has to be gone
// before its last reference is released.
void ReleaseGeometry(const PxGeometry& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
        static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh->release();
    else if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh->release();
}
}
}
