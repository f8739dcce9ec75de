/*
 * Checks the physics and particle bindings against a live physics manager, from single internal
 * calls up to a simulated landing that reaches a script. PhysicsCalls exercises the native binding
 * functions, ColliderScripts the script-side bodies and the managed collision objects, and
 * ParticleCalls the playback calls. Each scene is built from MakeAt and Add, and Wrap gives the
 * managed object that a binding takes as self or is expected to return. The last test releases the
 * shared table of scripting classes and rebuilds the caches before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/CollisionToScripting.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/Scripts/Engine/Physics/PhysicsScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// Minus one has every bit set, so the mask excludes no layer.
constexpr int32_t kAllLayers = -1;

class PhysicsCalls : public PhysicsScriptsTest
{
protected:
    // A unit box at (0, 0, 5).
    BoxCollider& MakeTarget()
    {
        // Half the unit size lies on each side of z = 5, which puts the near face at 4.5, the
        // distance a ray from the origin should report.
        GameObject& target = MakeAt("Target", Vector3f(0.0f, 0.0f, 5.0f));
        return Add<BoxCollider>(target, "BoxCollider");
    }
    // The field is declared as a native collider pointer, but the bindings put the managed object
    // there. Copying the bytes reads that reference without treating it as a native Collider.
    static VurdelObject* HitCollider(const RaycastHit& hit)
    {
        VurdelObject* managed = nullptr;
        std::memcpy(&managed, &hit.collider, sizeof(managed));
        return managed;
    }
};

TEST_F(PhysicsCalls, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<ParticlesAndPhysicsInternalCalls>;
    // The count is fixed at compile time, so adding or removing a name in the table means changing
    // this number too. The loop then checks each name at run time.
    static_assert(Table::count == 45);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(PhysicsCalls, ARaycastNormalisesItsDirectionAndHandsBackTheManagedCollider)
{
    BoxCollider& box = MakeTarget();
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    // Ten times too long: used as (0, 0, 1); the distance is not scaled.
    const Vector3f longDirection(0.0f, 0.0f, 10.0f);
    RaycastHit hit{};
    // The face at 4.5 is within the limit of 5 and beyond the limit of 4 used below. Were the
    // limit multiplied by the direction's length of 10, the shorter ray would reach 40 and hit as
    // well.
    ASSERT_TRUE(PhysicsBindings::INTERNAL_CALL_Internal_Raycast(&origin, &longDirection, &hit, 5.0f, kAllLayers, 0));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(HitCollider(hit), Wrap<VurdelObject>(box));
    EXPECT_FALSE(PhysicsBindings::INTERNAL_CALL_Internal_Raycast(&origin, &longDirection, &hit, 4.0f, kAllLayers, 0));
    EXPECT_TRUE(PhysicsBindings::INTERNAL_CALL_Internal_RaycastTest(&origin, &longDirection, 5.0f, kAllLayers, 0));

    ScriptingArrayPtr all = PhysicsBindings::INTERNAL_CALL_RaycastAll(&origin, &longDirection, 100.0f, kAllLayers, 0);
    ASSERT_EQ(ScriptingArrayLength(all), 1u);
    // The array holds the hits inline as structs, so an element is reached by its byte size and
    // not through an object reference.
    const auto* element = static_cast<const RaycastHit*>(ScriptingArrayElementAddress(all, 0, sizeof(RaycastHit)));
    EXPECT_EQ(HitCollider(*element), Wrap<VurdelObject>(box));
}

TEST_F(PhysicsCalls, NoDirectionQueriesNothing)
{
    MakeTarget();
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    // The second vector is not exactly zero, but it is too short to normalise and must be treated
    // in the same way.
    const Vector3f zero(0.0f, 0.0f, 0.0f), tiny(0.0f, 0.0f, 1e-6f);
    RaycastHit hit{};
    // Recognisable values go in first, so the checks can tell which fields the failed query
    // writes.
    hit.point = Vector3f(7.0f, 7.0f, 7.0f);
    hit.distance = 7.0f;
    // Any non-null address will do here: the pointer is only compared, and it must start non-null
    // for the reset to show.
    hit.collider = reinterpret_cast<Collider*>(&hit);
    EXPECT_FALSE(PhysicsBindings::INTERNAL_CALL_Internal_Raycast(&origin, &zero, &hit, 100.0f, kAllLayers, 0));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.point, Vector3f(7.0f, 7.0f, 7.0f)) << "the rest of the hit is left as it was";
    EXPECT_EQ(hit.distance, 7.0f);
    EXPECT_FALSE(PhysicsBindings::INTERNAL_CALL_Internal_RaycastTest(&origin, &tiny, 100.0f, kAllLayers, 0));
    ScriptingArrayPtr none = PhysicsBindings::INTERNAL_CALL_RaycastAll(&origin, &tiny, 100.0f, kAllLayers, 0);
    // Finding nothing gives an empty array and not null, and the array still has the RaycastHit
    // element class.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptingArrayLength(none), 0u);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(none)),
              ScriptingArrayClassGet(GetPhysicsScriptingClasses().raycastHit, 1));
}

TEST_F(PhysicsCalls, TheInstanceMaterialIsMadeOnceAndNamedDefault)
{
    BoxCollider& box = MakeTarget();
    ScriptingObjectPtr self = Wrap<VurdelObject>(box);
    // This has to be read before get_material, which creates an instance and assigns it to the
    // collider. Afterwards the shared getter returns that instance.
    EXPECT_EQ(ColliderBindings::get_sharedMaterial(self), nullptr);
    ScriptingObjectPtr first = ColliderBindings::get_material(self);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(static_cast<PhysicMaterial*>(ScriptingObjectGetCachedPtr(first))->GetName(), "Default (Instance)");
    EXPECT_EQ(ColliderBindings::get_material(self), first);
    EXPECT_EQ(ColliderBindings::get_sharedMaterial(self), first) << "the instance became the collider's material";
}

TEST_F(PhysicsCalls, ColliderSettersKeepTheirRules)
{
    BoxCollider& box = MakeTarget();
    ScriptingObjectPtr self = Wrap<VurdelObject>(box);
    // Kept because the rejected zero must leave the earlier offset in place.
    const float offset = ColliderBindings::get_contactOffset(self);
    ColliderBindings::set_contactOffset(self, 0.0f);
    EXPECT_EQ(log.CountContaining("Contact offset must be greater than zero"), 1u);
    EXPECT_EQ(ColliderBindings::get_contactOffset(self), offset);

    GameObject& rock = MakeAt("Rock", Vector3f(0.0f, 5.0f, 0.0f));
    MeshCollider& mesh = Add<MeshCollider>(rock, "MeshCollider");
    ScriptingObjectPtr meshSelf = Wrap<VurdelObject>(mesh);
    // Unlike the contact offset, a zero skin width is not refused but raised to a tiny positive
    // value.
    MeshColliderBindings::set_skinWidth(meshSelf, 0.0f);
    EXPECT_EQ(MeshColliderBindings::get_skinWidth(meshSelf), 1e-20f);

    // Concave: no closest point, the position comes back.
    MeshColliderBindings::set_convex(meshSelf, false);
    const Vector3f position(1.0f, 2.0f, 3.0f);
    Vector3f result;
    ColliderBindings::INTERNAL_CALL_ClosestPoint(meshSelf, &position, &result);
    EXPECT_EQ(result, position);
    EXPECT_EQ(log.CountContaining("Physics.ClosestPoint can only be used with a BoxCollider, SphereCollider, CapsuleCollider and a convex MeshCollider."),
              1u);

    // The order matters: the mesh is made convex before it becomes a trigger, so that going back
    // to concave is the step that gets refused. The refusal logs once and leaves the mesh convex.
    MeshColliderBindings::set_convex(meshSelf, true);
    ColliderBindings::set_isTrigger(meshSelf, true);
    MeshColliderBindings::set_convex(meshSelf, false);
    EXPECT_EQ(log.CountContaining("Triggers on concave MeshColliders are not supported"), 1u);
    EXPECT_TRUE(MeshColliderBindings::get_convex(meshSelf));
}

TEST_F(PhysicsCalls, ANullSelfRaisesTheEmptyNullReference)
{
    // The helper catches the scripting exception and hands back its class name and message, so the
    // test carries on after the raise.
    const CaughtScriptingException caught = CatchScriptingException([] { ColliderBindings::get_isTrigger(nullptr); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "");
}

using ColliderScripts = PhysicsScriptsTest;

TEST_F(ColliderScripts, BoxExtentsAreHalfTheSize)
{
    GameObject& holder = MakeAt("Box", Vector3f(0.0f, 0.0f, 0.0f));
    auto* box = Wrap<BoxCollider_t>(Add<BoxCollider>(holder, "BoxCollider"));
    // Extents run from the centre to a face, so (1, 2, 3) is stored as the size (2, 4, 6) and
    // halved again when read.
    BoxCollider_set_extents(box, Vector3_t{1.0f, 2.0f, 3.0f});
    const Vector3_t size = BoxCollider_get_size(box);
    EXPECT_EQ(size.x, 2.0f);
    EXPECT_EQ(size.y, 4.0f);
    EXPECT_EQ(size.z, 6.0f);
    const Vector3_t extents = BoxCollider_get_extents(box);
    EXPECT_EQ(extents.x, 1.0f);
    EXPECT_EQ(extents.z, 3.0f);
}

TEST_F(ColliderScripts, ColliderRaycastLeavesTheCallersRayAlone)
{
    GameObject& holder = MakeAt("Box", Vector3f(0.0f, 0.0f, 5.0f));
    auto* box = Wrap<Collider_t>(Add<BoxCollider>(holder, "BoxCollider"));
    const Ray_t ray{Vector3_t{0.0f, 0.0f, 0.0f}, Vector3_t{0.0f, 0.0f, 1.0f}};
    // The call gets this copy, leaving the original to compare against byte by byte.
    Ray_t mine = ray;
    RaycastHit_t hit{};
    EXPECT_TRUE(Collider_Raycast(box, mine, &hit, 100.0f));
    EXPECT_EQ(std::memcmp(&mine, &ray, sizeof(ray)), 0);
    EXPECT_EQ(hit.m_Collider, box);
    EXPECT_NEAR(hit.m_Distance, 4.5f, 1e-4f);
}

TEST_F(ColliderScripts, ACollisionWithADestroyedBodyAnswersFromItsCollider)
{
    GameObject& falling = MakeAt("Falling", Vector3f(0.0f, 2.0f, 0.0f));
    // The body sits on "Falling" while the other collider sits on "Other". A real pair would
    // usually share an object; keeping them apart shows which of the two an answer came from.
    Rigidbody& body = Add<Rigidbody>(falling, "Rigidbody");
    GameObject& floor = MakeAt("Floor", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& floorBox = Add<BoxCollider>(floor, "BoxCollider");
    GameObject& other = MakeAt("Other", Vector3f(3.0f, 0.0f, 0.0f));
    SphereCollider& otherSphere = Add<SphereCollider>(other, "SphereCollider");

    // The floor receives it: the other side is the body on "Other"'s sphere.
    Collision record;
    // The floor has a collider but no rigidbody, so its side of the record has no body.
    record.bodyA = nullptr;
    record.colliderA = &floorBox;
    record.bodyB = &body;
    record.colliderB = &otherSphere;
    record.relativeVelocity = Vector3f(0.0f, 1.0f, 0.0f);
    record.contacts.push_back(NativeContactPoint{&floorBox, &otherSphere, Vector3f(0, 0.5f, 0), Vector3f(0, 1, 0), -0.01f});
    auto* collision = reinterpret_cast<Collision_t*>(CollisionToScripting(record));
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(Collision_get_otherComponent(collision), Wrap<Component_t>(body));
    // The record holds +1 on y and the managed collision reports -1, because the velocity is
    // flipped for the side that receives it. The contact normal checked below keeps its sign.
    EXPECT_EQ(collision->m_RelativeVelocity.y, -1.0f) << "turned towards the receiver";
    ASSERT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(collision->m_Contacts.Get())), 1u);
    const auto* point = static_cast<const ContactPoint_t*>(ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(collision->m_Contacts.Get()), 0,
                                                                                         sizeof(ContactPoint_t)));
    EXPECT_EQ(point->m_ThisColliderInstanceID, floorBox.GetInstanceID());
    EXPECT_EQ(point->m_OtherColliderInstanceID, otherSphere.GetInstanceID());
    EXPECT_EQ(point->m_Normal.y, 1.0f);

    // The conversion above ran while the body was alive, so the collision refers to it. Once it is
    // destroyed, the getters must fall back to the sphere and answer "Other", not "Falling".
    DestroyObjectChecked(&body);
    EXPECT_EQ(Collision_get_gameObject(collision), Wrap<GameObject_t>(other));
    EXPECT_EQ(Collision_get_transform(collision), Component_get_transform(Wrap<Component_t>(otherSphere)));
    EXPECT_EQ(Collision_get_otherComponent(collision), Wrap<Component_t>(otherSphere));
}

// Scripts write foreach over a collision: the managed GetEnumerator, reached
// through IEnumerable as a script's loop calls it.
TEST_F(ColliderScripts, ACollisionEnumeratesItsOwnContactsInOrder)
{
    GameObject& floor = MakeAt("Floor", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& floorBox = Add<BoxCollider>(floor, "BoxCollider");
    GameObject& ball = MakeAt("Ball", Vector3f(0.0f, 1.0f, 0.0f));
    SphereCollider& ballSphere = Add<SphereCollider>(ball, "SphereCollider");
    Collision record;
    record.colliderA = &floorBox;
    record.colliderB = &ballSphere;
    // The x coordinate numbers the contacts, so the order of enumeration can be read back as the
    // string "123".
    for (float x : {1.0f, 2.0f, 3.0f})
        record.contacts.push_back(NativeContactPoint{&floorBox, &ballSphere, Vector3f(x, 0.5f, 0), Vector3f(0, 1, 0), -0.01f});
    auto* collision = reinterpret_cast<Collision_t*>(CollisionToScripting(record));
    ASSERT_NE(collision, nullptr);

    VurdelClass* enumerable = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections", "IEnumerable");
    const VurdelMethod* declared = MethodOf(enumerable, "GetEnumerator", 0);
    ASSERT_NE(declared, nullptr);
    // The method found on IEnumerable is only the interface declaration. It has to be resolved
    // against the collision's class to get a body that can be called.
    const VurdelMethod* bound = vurdel_object_get_virtual_method(collision, declared);
    ASSERT_NE(bound, nullptr) << "Collision does not implement IEnumerable";
    VurdelObject* enumerator = Call(bound, collision, {}).value;
    ASSERT_NE(enumerator, nullptr);
    VurdelClass* enumeratorClass = vurdel_object_get_class(enumerator);
    std::string seen;
    // An enumerator starts before its first element, so MoveNext has to succeed before get_Current
    // is read.
    while (Call(MethodOf(enumeratorClass, "MoveNext", 0), enumerator, {}).As<bool>())
    {
        const ContactPoint_t point = Call(MethodOf(enumeratorClass, "get_Current", 0), enumerator, {}).As<ContactPoint_t>();
        EXPECT_EQ(point.m_OtherColliderInstanceID, ballSphere.GetInstanceID());
        seen += std::to_string(static_cast<int>(point.m_Point.x));
    }
    EXPECT_EQ(seen, "123");

    // With no contact array, GetEnumerator itself raises, before any enumerator is handed out.
    collision->m_Contacts = nullptr;
    EXPECT_EQ(Call(bound, collision, {}).ExceptionClass(), "System.NullReferenceException");
}

TEST_F(ColliderScripts, AControllerHitFlagIsStoredAsOneOrZero)
{
    auto* hit = static_cast<ControllerColliderHit_t*>(ScriptingObjectNew(GetPhysicsScriptingClasses().controllerColliderHit));
    ASSERT_NE(hit, nullptr);
    ControllerColliderHit_set_hitFlag(hit, true);
    EXPECT_TRUE(ControllerColliderHit_get_hitFlag(hit));
    // Looks at the stored field directly, since the getter's bool could not tell 1 from another
    // non-zero value.
    EXPECT_EQ(hit->m_HitFlag, 1);
    ControllerColliderHit_set_hitFlag(hit, false);
    EXPECT_EQ(hit->m_HitFlag, 0);
    // Nothing but the flag has been set on this hit, so asking for its game object meets a null
    // reference.
    const CaughtScriptingException caught = CatchScriptingException([&] { ControllerColliderHit_get_gameObject(hit); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
}

TEST_F(ColliderScripts, ABodyDroppedOntoABoxTellsItsScriptOfTheBox)
{
    GameObject& box = MakeAt("Box", Vector3f(0.0f, 0.0f, 0.0f));
    // The box is 1 high and centred at 0, so its top is at 0.5. A ball of radius 0.5 touches it
    // once its centre has dropped from 2 to 1.
    Add<BoxCollider>(box, "BoxCollider").SetSize(Vector3f(4.0f, 1.0f, 4.0f));
    GameObject& ball = MakeAt("Ball", Vector3f(0.0f, 2.0f, 0.0f));
    Add<SphereCollider>(ball, "SphereCollider").SetRadius(0.5f);
    Add<Rigidbody>(ball, "Rigidbody");
    // The catcher is on the ball, so the other object it records is the box.
    AddComponent(ball, &NativeType::VurdelBehaviour, GetPhysicsScriptsImage().catcher);
    // Stops at the first recorded message. The cap of 100 steps of 0.02 allows two simulated
    // seconds, so a ball that never lands fails the test and does not hang it.
    for (int step = 0; step < 100 && CaughtCollisions().empty(); ++step)
        physics.Simulate(0.02f);
    ASSERT_FALSE(CaughtCollisions().empty()) << "the ball never landed";
    EXPECT_EQ(CaughtCollisions().front(), "OnCollisionEnter:Box");
}
}

namespace
{
using ParticleCalls = PhysicsScriptsTest;

TEST_F(ParticleCalls, PlayPauseAndStopActOnTheHierarchyWhenAsked)
{
    GameObject& parent = MakeAt("Emitter", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& childObject = MakeGameObject("Sparks", &parent);
    ParticleSystem& root = Add<ParticleSystem>(parent, "ParticleSystem");
    ParticleSystem& child = Add<ParticleSystem>(childObject, "ParticleSystem");
    ScriptingObjectPtr self = Wrap<VurdelObject>(root);
    // Puts both systems in a known stopped state; one that was already playing would make the
    // checks after Play meaningless.
    ParticleSystemBindings::Stop(self, true, 0);
    ASSERT_FALSE(root.IsPlaying());
    ASSERT_FALSE(child.IsPlaying());

    ParticleSystemBindings::Play(self, false);
    EXPECT_TRUE(root.IsPlaying());
    EXPECT_FALSE(child.IsPlaying()) << "without children only the system itself";
    // The root is already playing here, and the call must still reach the child.
    ParticleSystemBindings::Play(self, true);
    EXPECT_TRUE(child.IsPlaying());
    ParticleSystemBindings::Pause(self, true);
    EXPECT_FALSE(root.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());
    // Both were just paused, so they are started again to give Stop something to end.
    ParticleSystemBindings::Play(self, true);
    ParticleSystemBindings::Stop(self, true, 0);
    EXPECT_FALSE(root.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());
}
}

namespace
{
using PhysicsClassTable = PhysicsScriptsTest;

TEST_F(PhysicsClassTable, ReleasedWithTheClassCachesItIsBuiltAfresh)
{
    // Held as a pointer so the table itself can be marked. It is not used after the release below,
    // which gives that table up.
    PhysicsScriptingClasses* first = &GetPhysicsScriptingClasses();
    ASSERT_NE(first->collision, nullptr);
    first->collision = nullptr;  // a mark the fresh table will not carry
    ReleaseScriptingClassCaches();
    // The next use builds it again, without the caches being rebuilt first.
    EXPECT_NE(GetPhysicsScriptingClasses().collision, nullptr);
    // Puts the class caches back for the tests that run after this one.
    RebuildScriptingClassCaches();
}
}
