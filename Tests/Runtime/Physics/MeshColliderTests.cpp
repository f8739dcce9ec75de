/*
 * Checks when a mesh collider makes, shares, recreates or drops its PhysX shape, and how queries
 * treat that shape. The tests build a small mesh, attach a collider through AddMeshCollider and
 * then change one input: the transform, the body, the mesh or a collider property. GetShape is the
 * main witness, being null when no shape may exist and keeping its pointer when nothing was
 * rebuilt, while UsesSharedMesh tells the mesh's own baked data from a copy cooked for one
 * collider. Refusals are checked by their log messages, so the log has to be captured before the
 * step that triggers them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Support/CapturedLog.h"

namespace
{

// Adds two meshes with known triangles to the physics world: an open quad, where the face index
// and the facing can be told apart, and a closed cube that also works as a hull.
class MeshColliders : public PhysicsWorld
{
protected:
    // A 2 x 2 quad in the y = 0 plane facing up: triangles 0 and 1.
    Mesh& Quad()
    {
        // The diagonal runs from corner 0 to corner 2, along x = z. Triangle 0 covers the side
        // where x is greater than z and triangle 1 the other side, which is how the ray tests pick
        // a face.
        return MakeMesh({Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 0, 1), Vector3f(-1, 0, 1)},
                        {{kPrimitiveTriangles, {0, 2, 1, 0, 3, 2}}});
    }
    // The cube with its twelve outward triangles.
    Mesh& Box()
    {
        return MakeMesh(CubeCorners(), {{kPrimitiveTriangles, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5}}});
    }
    MeshCollider& AddMeshCollider(GameObject& gameObject, Mesh& mesh, bool convex = false)
    {
        MeshCollider& collider = Add<MeshCollider>(gameObject, "MeshCollider");
        // Convex is set before the mesh, so the mesh arrives when the kind of shape is already
        // decided.
        collider.SetConvex(convex);
        collider.SetSharedMesh(mesh.GetInstanceID());
        return collider;
    }
    // The collider must have a shape, and that shape must be a convex or a triangle mesh: whatever
    // is not convex is read as a triangle mesh.
    static physx::PxMeshScale ScaleOf(const MeshCollider& collider)
    {
        const physx::PxGeometryHolder& geometry = collider.GetShape()->getGeometry();
        return geometry.getType() == physx::PxGeometryType::eCONVEXMESH ? geometry.convexMesh().scale : geometry.triangleMesh().scale;
    }
};

TEST_F(MeshColliders, RaysHitFrontFacesWithTheSourceTriangleAndBackFacesOnlyWhenAsked)
{
    Mesh& quad = Quad();
    GameObject* ground = MakeEmpty("Ground");
    MeshCollider& collider = AddMeshCollider(*ground, quad);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physx::PxGeometryType::eTRIANGLEMESH);
    EXPECT_TRUE(collider.UsesSharedMesh());
    RaycastHit hit;
    ASSERT_TRUE(RaycastClosest(Ray(Vector3f(-0.5f, 5, 0.5f), Vector3f(0, -1, 0)), kAllLayers, 0, hit, 10.0f));
    EXPECT_EQ(hit.collider, &collider);
    // The ray comes down at x = -0.5, z = 0.5, where z is greater than x, so it meets triangle 1.
    EXPECT_EQ(hit.faceIndex, 1);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
    // Comes up at x = 0.5, z = -0.5, under triangle 0, and so meets its back.
    const Ray fromBelow(Vector3f(0.5f, -5, -0.5f), Vector3f(0, 1, 0));
    EXPECT_FALSE(RaycastClosest(fromBelow, kAllLayers, 0, hit, 10.0f));
    manager->m_QueriesHitBackfaces = true;
    ASSERT_TRUE(RaycastClosest(fromBelow, kAllLayers, 0, hit, 10.0f));
    EXPECT_EQ(hit.faceIndex, 0);
    // The back face setting is still on here, so this shows that the setting does not reach the
    // any-hit test.
    EXPECT_FALSE(RaycastAny(fromBelow, 10.0f, kAllLayers, 0)) << "the any-hit test never hits back faces";
    EXPECT_TRUE(RaycastAny(Ray(Vector3f(0.5f, 5, -0.5f), Vector3f(0, -1, 0)), 10.0f, kAllLayers, 0));
}

TEST_F(MeshColliders, ScaleWithoutSkewSharesTheMeshAndSkewCooksOneOfItsOwn)
{
    Mesh& box = Box();
    GameObject* rock = MakeEmpty("Rock");
    // Scaling along the object's own axes can be carried by the PhysX mesh scale, so the collider
    // can point at the hull baked for the mesh and no vertices need cooking.
    SetScale(*rock, Vector3f(2.0f, 1.0f, 3.0f));
    MeshCollider& collider = AddMeshCollider(*rock, box, true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_TRUE(collider.UsesSharedMesh());
    EXPECT_EQ(ScaleOf(collider).scale, physx::PxVec3(2.0f, 1.0f, 3.0f));
    EXPECT_EQ(collider.GetShape()->getGeometry().convexMesh().convexMesh, box.GetBakedCollisionMesh(kBakedConvexMesh));
    // Under a turned parent with a non-uniform scale the child is skewed.
    GameObject* parent = MakeEmpty("Parent");
    SetScale(*parent, Vector3f(1.0f, 3.0f, 1.0f));
    GameObject* child = MakeEmpty("Child", parent);
    // A turn of 0.7 radians about z puts the parent's threefold y stretch at a slant to the
    // child's axes. A scale per axis cannot express that, so the transform has to go into the
    // vertices.
    child->QueryComponent<Transform>()->SetLocalRotation(FromKit(physx::PxQuat(0.7f, physx::PxVec3(0, 0, 1))));
    MeshCollider& skewed = AddMeshCollider(*child, box, true);
    ASSERT_NE(skewed.GetShape(), nullptr);
    EXPECT_FALSE(skewed.UsesSharedMesh());
    // The cooked vertices already contain the transform; any scale other than one would apply it
    // twice.
    EXPECT_EQ(ScaleOf(skewed).scale, physx::PxVec3(1.0f));
    // A mesh that is not readable cannot be cooked for it.
    box.SetIsReadable(false);
    CapturedLog log;
    // Cooking needs the source vertices again, so a forced rebuild fails now and leaves no shape,
    // not even the previous one.
    skewed.Recreate();
    EXPECT_EQ(skewed.GetShape(), nullptr);
    EXPECT_EQ(log.CountContaining("This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform."), 1u);
}

TEST_F(MeshColliders, AMirroringTransformCooksFlippedNormals)
{
    Mesh& quad = Quad();
    GameObject* mirrored = MakeEmpty("Mirrored");
    SetScale(*mirrored, Vector3f(-1.0f, 1.0f, 2.0f));
    MeshCollider& collider = AddMeshCollider(*mirrored, quad);
    ASSERT_NE(collider.GetShape(), nullptr);
    // There is no skew here; the negative x scale alone is enough to require a mesh of the
    // collider's own.
    EXPECT_FALSE(collider.UsesSharedMesh());
    EXPECT_TRUE(collider.GetShape()->getGeometry().triangleMesh().triangleMesh->flipsNormals());
    // Still hit from above: the mirrored quad faces up.
    RaycastHit hit;
    // Scaled by 2 along z, the quad spans x from -1 to 1 and z from -2 to 2, so the ray at (0.3,
    // 0.2) lands inside. It hits with back faces left off, which it could not if mirroring had
    // turned the winding over.
    EXPECT_TRUE(RaycastClosest(Ray(Vector3f(0.3f, 5, 0.2f), Vector3f(0, -1, 0)), kAllLayers, 0, hit, 10.0f));
}

TEST_F(MeshColliders, ConcaveMeshesAreNeverTriggers)
{
    Mesh& quad = Quad();
    GameObject* ground = MakeEmpty("Ground");
    MeshCollider& collider = AddMeshCollider(*ground, quad);
    CapturedLog log;
    // The request is refused and not stored, so the collider stays an ordinary one.
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetIsTrigger());
    // The rule holds from the other side too: a trigger may not become concave, so the collider
    // stays convex. With the first refusal that makes two messages.
    collider.SetConvex(false);
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_EQ(log.CountContaining("Triggers on concave MeshColliders are not supported"), 2u);
}

TEST_F(MeshColliders, AConcaveColliderWaitsForItsBodyToBeKinematic)
{
    Mesh& quad = Quad();
    GameObject* body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    MeshCollider& collider = AddMeshCollider(*body, quad);
    // The body starts out non-kinematic, so the collider keeps its mesh but gets no shape.
    EXPECT_EQ(collider.GetShape(), nullptr);
    CapturedLog log;
    manager->Simulate(0.02f);
    ASSERT_EQ(log.CountContaining("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported"), 1u);
    EXPECT_NE(log.Entries().back().message.find("Mesh name \"Rock\""), std::string::npos) << log.Entries().back().message;
    // Switching the body takes effect at once, without another simulation step: the shape appears
    // and is attached to the body, and switching back removes it.
    BodyOf(*body).SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetAttachedRigidbody(), &BodyOf(*body));
    BodyOf(*body).SetIsKinematic(false);
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(MeshColliders, ClosestPointWorksOnConvexMeshesAndWarnsOnConcaveOnes)
{
    Mesh& box = Box();
    GameObject* hull = MakeEmpty("Hull");
    MeshCollider& convex = AddMeshCollider(*hull, box, true);
    // The point is straight above a cube whose top face lies at y = 1, so the closest point has
    // that height.
    const Vector3f closest = ClosestPoint(convex, Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity);
    EXPECT_NEAR(closest.y, 1.0f, 1e-3f);
    GameObject* shell = MakeEmpty("Shell");
    MeshCollider& concave = AddMeshCollider(*shell, box);
    CapturedLog log;
    // A concave mesh gives the query point back unchanged, so the result alone does not tell
    // failure from a point that already touches; the warning does.
    EXPECT_EQ(ClosestPoint(concave, Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity), Vector3f(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(log.CountContaining("Physics.ClosestPoint can only be used with a BoxCollider, SphereCollider, CapsuleCollider and a convex MeshCollider."), 1u);
}

TEST_F(MeshColliders, MeshMessagesReachTheCollider)
{
    Mesh& quad = Quad();
    GameObject* ground = MakeEmpty("Ground");
    MeshCollider& collider = AddMeshCollider(*ground, quad);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.IsDirty());
    const Vector3f moved[4] = {Vector3f(-2, 0, -2), Vector3f(2, 0, -2), Vector3f(2, 0, 2), Vector3f(-2, 0, 2)};
    // New vertices mark the collider dirty, which the check just before shows it was not.
    quad.SetVertices(moved, 4);
    EXPECT_TRUE(collider.IsDirty());
    // Destroying the mesh takes the shape away at once. The quad reference is dangling from here
    // on and must not be used.
    Object::DestroyObjectImmediately(&quad);
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(MeshColliders, InflationAndSkinWidthRecreateOnlyAConvexInflatedShape)
{
    Mesh& box = Box();
    GameObject* rock = MakeEmpty("Rock");
    MeshCollider& collider = AddMeshCollider(*rock, box);
    // Kept for its address: an equal pointer later means that the shape was not rebuilt.
    const physx::PxShape* concave = collider.GetShape();
    ASSERT_NE(concave, nullptr);
    collider.SetInflateMesh(true);
    EXPECT_EQ(collider.GetShape(), concave) << "no inflation without convex";
    // The inflate flag was stored while the collider was concave, and turning convex on now puts
    // it to use.
    collider.SetConvex(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.UsesSharedMesh()) << "an inflated hull is the collider's own";
    const float inflated = collider.GetShape()->getGeometry().convexMesh().convexMesh->getLocalBounds().maximum.x;
    // The cube reaches x = 1 and the default skin width is 0.01, so the hull ends at 1.01. With a
    // width of 0.1 it ends at 1.1 further down.
    EXPECT_NEAR(inflated, 1.01f, 1e-4f);
    const physx::PxShape* before = collider.GetShape();
    collider.SetSkinWidth(0.01f);
    EXPECT_EQ(collider.GetShape(), before) << "the same width cooks nothing";
    collider.SetSkinWidth(0.1f);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_NEAR(collider.GetShape()->getGeometry().convexMesh().convexMesh->getLocalBounds().maximum.x, 1.1f, 1e-4f);
}

TEST_F(MeshColliders, ADisabledColliderStoresItsPropertiesAndMakesNoShape)
{
    Mesh& box = Box();
    GameObject* rock = MakeEmpty("Rock");
    MeshCollider& collider = Add<MeshCollider>(*rock, "MeshCollider");
    // Disabled before it gets a mesh, so the setters below have nothing to build and merely store
    // their values.
    collider.SetEnabled(false);
    collider.SetSharedMesh(box.GetInstanceID());
    collider.SetConvex(true);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetSharedMesh(), box.GetInstanceID());
    EXPECT_TRUE(collider.GetConvex());
    collider.SetEnabled(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    // The shape built on enabling is convex, which shows that the flag set while disabled was
    // taken into account.
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physx::PxGeometryType::eCONVEXMESH);
}

TEST_F(MeshColliders, AColliderAddedBesideAMeshFilterTakesItsMesh)
{
    Mesh& box = Box();
    GameObject* rock = MakeEmpty("Rock");
    AddComponentsByName(*rock, {"MeshFilter"});
    // The filter needs its mesh before the collider is added, because the collider picks the mesh
    // up as it is added.
    rock->QueryComponent<MeshFilter>()->SetMesh(box.GetInstanceID());
    MeshCollider& collider = Add<MeshCollider>(*rock, "MeshCollider");
    EXPECT_EQ(collider.GetSharedMesh(), box.GetInstanceID());
    ASSERT_NE(collider.GetShape(), nullptr);
    // Convex is off by default, so the borrowed mesh becomes a triangle mesh.
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physx::PxGeometryType::eTRIANGLEMESH);
    // A filter without a mesh lends nothing.
    GameObject* bare = MakeEmpty("Bare");
    AddComponentsByName(*bare, {"MeshFilter"});
    MeshCollider& empty = Add<MeshCollider>(*bare, "MeshCollider");
    EXPECT_EQ(empty.GetSharedMesh(), kInstanceIDNone);
    EXPECT_EQ(empty.GetShape(), nullptr);
}
}
