/*
 * Checks how colliders manage their PhysX shapes apart from the geometry: filter words, flags, the
 * body they attach to, ignore lists, hierarchy searches and the limit on shapes. The filter words
 * link the two sides, since they carry the layer, the contact reports wanted and the collider's
 * own address, through which a shape leads back to its collider. Tests change a game object, its
 * parents or its components and then read the shape again, because a shape may have been replaced
 * or moved to another actor by then.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsLimits.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Support/CapturedLog.h"

using namespace physx;

namespace
{
class Colliders : public PhysicsWorld
{
protected:
    // The collider must have a shape, so this is not for disabled ones.
    static PxFilterData WordsOf(const Collider& collider) { return collider.GetShape()->getSimulationFilterData(); }
};

TEST_F(Colliders, FilterWordsCarryLayerKindAddressAndContactReportBits)
{
    struct Case
    {
        const char* label;
        uint32_t layer;
        bool onBody;             // the collider sits on a body's child
        const char* watcherOnCollider;
        const char* watcherOnBody;
        uint32_t reportBits;
    };
    // The handler may sit on the collider's object or on the body's object. The fourth case has it
    // only on the body's object and still expects the stay bits.
    const Case cases[] = {
        {"static, no handlers", 0, false, nullptr, nullptr, 0},
        {"static on layer 9 with enter and exit", 9, false, "ReportWatcher", nullptr, kContactReportBits},
        {"static with stay", 3, false, "StayWatcher", nullptr, kContactReportStayBits},
        {"on a body, stay handled on the body's object only", 4, true, nullptr, "StayWatcher", kContactReportStayBits},
        {"on a body, enter and exit on the collider's object", 5, true, "ReportWatcher", nullptr, kContactReportBits},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject* owner = MakeEmpty("Owner");
        // Without a body both names mean the same object. With one, the collider goes on the child
        // while the body stays on the owner.
        GameObject* holder = owner;
        if (c.onBody)
        {
            AddComponentsByName(*owner, {"Rigidbody"});
            holder = MakeEmpty("Child", owner);
        }
        if (c.watcherOnBody != nullptr)
            AddComponentsByName(*owner, {c.watcherOnBody});
        if (c.watcherOnCollider != nullptr)
            AddComponentsByName(*holder, {c.watcherOnCollider});
        holder->SetLayer(c.layer);
        // Layer and handlers are in place before the collider is added, so its shape is created
        // with the final words. The Recreate after it has to arrive at the same ones.
        SphereCollider& sphere = Add<SphereCollider>(*holder, "SphereCollider");
        sphere.Recreate();
        const PxFilterData words = WordsOf(sphere);
        const uintptr_t address = reinterpret_cast<uintptr_t>(&sphere);
        // The layer and the report bits share word 0: layer 9 with enter and exit handlers gives 9
        // | kContactReportBits.
        EXPECT_EQ(words.word0, c.layer | c.reportBits);
        // The cast keeps the low 32 bits of the address, and word 3 holds the high 32.
        EXPECT_EQ(words.word1, static_cast<uint32_t>(address));
        EXPECT_EQ(words.word2, c.onBody ? kFilterDynamicActor : kFilterStaticActor);
        // Widened to 64 bits first, because shifting a 32-bit address by 32 would be undefined.
        EXPECT_EQ(words.word3, static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32));
        const PxFilterData query = sphere.GetShape()->getQueryFilterData();
        // Queries get the same words except word 2, the kind of actor, which stays 0.
        EXPECT_EQ(query, PxFilterData(words.word0, words.word1, 0, words.word3));
        EXPECT_EQ(Collider::FromFilterWords(words.word1, words.word3), &sphere);
    }
}

TEST_F(Colliders, ALayerOrHandlerChangeWritesTheWordsBack)
{
    GameObject* gameObject = MakeEmpty("Changing");
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    // No Recreate follows in this test: the change of layer alone has to reach both the simulation
    // and the query words of the living shape.
    gameObject->SetLayer(12);
    EXPECT_EQ(WordsOf(box).word0, 12u);
    EXPECT_EQ(box.GetShape()->getQueryFilterData().word0, 12u);
    AddComponentsByName(*gameObject, {"StayWatcher"});
    EXPECT_EQ(WordsOf(box).word0, 12u | kContactReportStayBits);

    // On a body, the body rewrites its shapes' words from its own object's handlers.
    GameObject* bodyObject = MakeEmpty("Body");
    AddComponentsByName(*bodyObject, {"Rigidbody"});
    BoxCollider& carried = Add<BoxCollider>(*bodyObject, "BoxCollider");
    EXPECT_EQ(WordsOf(carried).word0, 0u);
    AddComponentsByName(*bodyObject, {"ReportWatcher"});
    EXPECT_EQ(WordsOf(carried).word0, kContactReportBits);
}

TEST_F(Colliders, ATriggersShapeIsAQueryAndTriggerShapeAndTurningItOffRestoresSimulation)
{
    GameObject* gameObject = MakeEmpty("Gate");
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    EXPECT_EQ(box.GetShape()->getFlags(), kDefaultShapeFlags);
    box.SetIsTrigger(true);
    // PhysX does not allow a shape to be a simulation shape and a trigger at once, so the trigger
    // flag takes the place of the simulation flag.
    EXPECT_EQ(box.GetShape()->getFlags(), PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eVISUALIZATION);
    box.SetIsTrigger(false);
    EXPECT_EQ(box.GetShape()->getFlags(), kDefaultShapeFlags);
}

TEST_F(Colliders, DisablingRemovesTheShapeAndEnablingMakesItWithTheCurrentSettings)
{
    GameObject* gameObject = MakeEmpty("Toggled");
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    // Counts the shapes of the whole kit, which shows that disabling releases the shape and does
    // not merely detach it.
    const PxU32 shapes = GetPhysicsKit()->getNbShapes();
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsKit()->getNbShapes(), shapes - 1);
    // While the collider is disabled, the size is stored and used on enabling, so 4 gives half
    // extents of 2. The contact offset lives on the shape alone, so setting it now is lost.
    box.SetSize(Vector3f(4.0f, 4.0f, 4.0f));
    box.SetContactOffset(0.5f);
    EXPECT_EQ(box.GetContactOffset(), manager->GetDefaultContactOffset()) << "no shape, no change";
    box.SetEnabled(true);
    PxBoxGeometry geometry;
    ASSERT_TRUE(box.GetShape()->getBoxGeometry(geometry));
    EXPECT_EQ(geometry.halfExtents, PxVec3(2.0f));
    EXPECT_EQ(box.GetShape()->getContactOffset(), manager->GetDefaultContactOffset());

    CapturedLog log;
    // An offset of zero is refused with a message; the valid 0.25 after it is applied to the shape
    // directly.
    box.SetContactOffset(0.0f);
    EXPECT_EQ(log.CountContaining("Contact offset must be greater than zero"), 1u);
    box.SetContactOffset(0.25f);
    EXPECT_EQ(box.GetShape()->getContactOffset(), 0.25f);
}

TEST_F(Colliders, AColliderUnderAGrandparentsBodyAttachesRelativelyAndMovesUpWhenTheBodyGoes)
{
    GameObject* top = MakeBody("Top", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* middle = MakeBody("Middle", Vector3f(10.0f, 0.0f, 0.0f), top);
    GameObject* plain = MakeEmpty("Plain", middle);
    GameObject* leaf = MakeEmpty("Leaf", plain);
    // The nearest body above the leaf is at x = 10, so the shape's local position is 12 - 10 = 2.
    // The object without a body in between is skipped.
    MoveTo(*leaf, Vector3f(12.0f, 3.0f, 0.0f));
    SphereCollider& sphere = Add<SphereCollider>(*leaf, "SphereCollider");
    EXPECT_EQ(sphere.GetAttachedRigidbody(), &BodyOf(*middle));
    EXPECT_EQ(sphere.GetShape()->getLocalPose().p, PxVec3(2.0f, 3.0f, 0.0f));

    // Only the body component goes, and the game objects stay. The collider has to move to the
    // next body up, where its offset becomes 12 - 0 = 12.
    DestroyObjectChecked(&BodyOf(*middle));
    ASSERT_NE(sphere.GetShape(), nullptr);
    EXPECT_EQ(sphere.GetAttachedRigidbody(), &BodyOf(*top)) << "the next body up";
    EXPECT_EQ(sphere.GetShape()->getLocalPose().p, PxVec3(12.0f, 3.0f, 0.0f));

    DestroyObjectChecked(&BodyOf(*top));
    ASSERT_NE(sphere.GetShape(), nullptr);
    EXPECT_EQ(sphere.GetAttachedRigidbody(), nullptr);
    EXPECT_NE(sphere.GetShape()->getActor()->isRigidStatic(), nullptr) << "a static actor of its own";
    // With no body left the offset moves into the actor's own pose, so the collider keeps its
    // place in the world.
    EXPECT_EQ(sphere.GetShape()->getActor()->getGlobalPose().p, PxVec3(12.0f, 3.0f, 0.0f));
}

TEST_F(Colliders, ReparentingUnderAnotherBodyRecreatesTheShapeThere)
{
    GameObject* first = MakeBody("First", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* second = MakeBody("Second", Vector3f(5.0f, 0.0f, 0.0f));
    GameObject* child = MakeEmpty("Child", first);
    BoxCollider& box = Add<BoxCollider>(*child, "BoxCollider");
    EXPECT_EQ(box.GetAttachedRigidbody(), &BodyOf(*first));
    // The child stays at the world origin when its parent changes, so under the body at x = 5 its
    // offset is 0 - 5 = -5.
    child->QueryComponent<Transform>()->SetParent(second->QueryComponent<Transform>());
    EXPECT_EQ(box.GetAttachedRigidbody(), &BodyOf(*second));
    EXPECT_EQ(box.GetShape()->getLocalPose().p, PxVec3(-5.0f, 0.0f, 0.0f));
}

TEST_F(Colliders, IgnoredPairsAreKeptSortedOnceAndForgottenWithTheCollider)
{
    GameObject* a = MakeEmpty("A");
    GameObject* b = MakeEmpty("B");
    GameObject* c = MakeEmpty("C");
    BoxCollider& boxA = Add<BoxCollider>(*a, "BoxCollider");
    BoxCollider& boxB = Add<BoxCollider>(*b, "BoxCollider");
    BoxCollider& boxC = Add<BoxCollider>(*c, "BoxCollider");
    boxA.IgnoreCollision(boxA, true);
    EXPECT_TRUE(boxA.GetIgnoreList().empty()) << "not with itself";
    // Adds C before B and then B twice. The list must hold two entries in rising order, whatever
    // the order of the calls.
    boxA.IgnoreCollision(boxC, true);
    boxA.IgnoreCollision(boxB, true);
    boxA.IgnoreCollision(boxB, true);
    ASSERT_EQ(boxA.GetIgnoreList().size(), 2u);
    EXPECT_LT(boxA.GetIgnoreList()[0], boxA.GetIgnoreList()[1]);
    // The entry is in A's list only, and the question is answered from the first collider's list,
    // so swapping the two gives a different answer.
    EXPECT_TRUE(Collider::IsCollisionIgnored(boxA, boxB));
    EXPECT_FALSE(Collider::IsCollisionIgnored(boxB, boxA));
    // Now B lists A as well, so destroying A has to remove an entry that another collider holds.
    boxB.IgnoreCollision(boxA, true);
    DestroyObjectChecked(&boxA);
    EXPECT_TRUE(boxB.GetIgnoreList().empty()) << "no dangling entry";

    // Asked by one side only: the collider that is destroyed first leaves no
    // entry in the other's list, whichever side it is.
    GameObject* d = MakeEmpty("D");
    BoxCollider& boxD = Add<BoxCollider>(*d, "BoxCollider");
    boxC.IgnoreCollision(boxD, true);
    boxB.IgnoreCollision(boxC, true);
    // D has an empty list of its own and appears only in C's, so its destruction has to find the
    // colliders that ignore it. Destroying B next covers the other case, where the side that asked
    // goes first.
    DestroyObjectChecked(&boxD);
    EXPECT_TRUE(boxC.GetIgnoreList().empty()) << "the ignored side went first";
    DestroyObjectChecked(&boxB);
    DestroyObjectChecked(&boxC);
}

TEST_F(Colliders, GetCollidersWalksDepthFirstAndFiltersDisabledAndInactive)
{
    GameObject* root = MakeEmpty("Root");
    BoxCollider& first = Add<BoxCollider>(*root, "BoxCollider");
    GameObject* child = MakeEmpty("Child", root);
    SphereCollider& second = Add<SphereCollider>(*child, "SphereCollider");
    GameObject* hidden = MakeEmpty("Hidden", root);
    BoxCollider& third = Add<BoxCollider>(*hidden, "BoxCollider");
    GameObject* last = MakeEmpty("Last", root);
    BoxCollider& fourth = Add<BoxCollider>(*last, "BoxCollider");
    // The third collider is itself enabled but sits on an inactive object, and the first is
    // disabled on an active one, so the two filters can be told apart.
    hidden->SetActive(false);
    first.SetEnabled(false);
    IPhysics& physics = *GetIPhysics();
    dynamic_array<Collider*> found(kMemTempAlloc);
    // The second argument lets inactive objects in and the third lets disabled colliders in. With
    // 0 and 1 the disabled first collider is found and the one on the inactive object is not.
    physics.GetColliders(*root, 0, 1, found);
    EXPECT_EQ(std::vector<Collider*>(found.begin(), found.end()), (std::vector<Collider*>{&first, &second, &fourth}));
    found.clear();
    physics.GetColliders(*root, 1, 1, found);
    EXPECT_EQ(std::vector<Collider*>(found.begin(), found.end()), (std::vector<Collider*>{&first, &second, &third, &fourth}));
    found.clear();
    physics.GetColliders(*root, 0, 0, found);
    // Depth first order holds only while disabled colliders are let in. Dropping the first from
    // first, second, fourth moves the last entry into its place, which leaves fourth, second.
    EXPECT_EQ(std::vector<Collider*>(found.begin(), found.end()), (std::vector<Collider*>{&fourth, &second})) << "the last fills the gap";
}

TEST_F(Colliders, TheShapeLimitRefusesOneMoreColliderWithItsMessage)
{
    PxPhysics& kit = *GetPhysicsKit();
    PxMaterial* material = nullptr;
    // Borrows a material the kit already has, so at least one must exist by now.
    kit.getMaterials(&material, 1, 0);
    // Shapes on an actor outside every scene cost the kit no pairs.
    PxRigidStatic* filler = kit.createRigidStatic(PxTransform(PxIdentity));
    // The count covers the whole kit, including shapes made before this test. The assert also ends
    // the loop when no shape can be made, as the count would then stop rising.
    while (kit.getNbShapes() < kMaxColliderShapes)
        ASSERT_NE(filler->createShape(PxSphereGeometry(1.0f), *material), nullptr);
    GameObject* gameObject = MakeEmpty("OneTooMany");
    CapturedLog log;
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_GE(log.CountContaining("Could not create Collider. You cannot have more than 262143 Colliders enabled in total, including Tree "
                                  "Colliders. Try to disable some Colliders or merge adjacent Colliders together."),
              1u);
    ASSERT_FALSE(log.Entries().empty());
    // The first entry logged has to name this box, although the message may appear more than once.
    EXPECT_EQ(log.Entries()[0].instanceID, box.GetInstanceID());
    PxShape* spare = nullptr;
    filler->getShapes(&spare, 1, 0);
    // Takes a single shape off the filler, which makes room for exactly one collider.
    filler->detachShape(*spare);
    GetPhysicsScene()->fetchResults(true);
    // The box is still enabled although it has no shape. Turning it off and on again makes it try
    // once more.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_NE(box.GetShape(), nullptr) << "room again";
    // The filler is in no scene, so no scene teardown would reach it. Its shapes go with it;
    // otherwise later tests would start at the limit.
    filler->release();
}
}
