/*
 * Builds and takes down the small physics world the tests run in, and implements the watcher
 * components that turn engine messages into text. Each watcher class registers its callbacks
 * through its class registration, and the callbacks append to static lists that SetUp empties
 * before each test. Game objects and meshes are remembered by instance ID rather than by pointer,
 * so TearDown can skip those a test has already destroyed. TearDown then removes the managers and
 * finally releases the actors left in the shared scene.
 */
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"

#include "Runtime/Graphics/Geometry/Mesh.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/Rigidbody.h"

std::vector<std::string>& VelocityWatcher::Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace
{
void RecordVelocityChange(Object* receiver, int, MessageData&)
{
    VelocityWatcher::Calls().push_back(static_cast<VelocityWatcher*>(receiver)->GetGameObject().GetName());
}

// Gives "?" for a null component or one without a game object, so a missing collider shows up in
// the recorded text instead of crashing the callback.
std::string NameOf(const Kestu::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "?";
}

// Serves both watcher classes: the message name is looked up from the index, so one function can
// record enter, stay and exit. A gate left by a mover gives "Gate:OnTriggerExit:Mover".
void RecordTrigger(Object* receiver, int messageIndex, MessageData& data)
{
    const MessageIdentifier* message = GetMessageByIndex(messageIndex);
    const Collider* other = data.Get<const Collider*>();
    ReportWatcher::Calls().push_back(NameOf(static_cast<Kestu::Component*>(receiver)) + ":" + message->messageName + ":" + NameOf(other));
}

void RecordCollision(Object* receiver, int messageIndex, MessageData& data)
{
    const MessageIdentifier* message = GetMessageByIndex(messageIndex);
    const Collision* collision = data.Get<const Collision*>();
    // Flipped means that the receiver is side B, so the other collider is then A. With Left as A
    // and Right as B, the flipped delivery is recorded as "Right:OnCollisionEnter:Left:B".
    const Collider* other = collision->flipped ? collision->colliderA : collision->colliderB;
    Collision& last = ReportWatcher::LastCollision();
    // The values and contacts are copied so a test can read them after the step. The bodies and
    // colliders remain plain pointers and are good only while those objects live.
    last.events = collision->events;
    last.flipped = collision->flipped;
    last.bodyA = collision->bodyA;
    last.bodyB = collision->bodyB;
    last.colliderA = collision->colliderA;
    last.colliderB = collision->colliderB;
    last.impulse = collision->impulse;
    last.relativeVelocity = collision->relativeVelocity;
    last.contacts = collision->contacts;
    ReportWatcher::Calls().push_back(NameOf(static_cast<Kestu::Component*>(receiver)) + ":" + message->messageName + ":" + NameOf(other) +
                                     (collision->flipped ? ":B" : ":A"));
}

// Sets one bit per message ID, so ID 5 gives 0x20. Messages without the fast check option, or with
// an ID outside 0 to 31, add nothing; the range test also keeps the shift within the 32 bits of
// the mask.
uint32_t MaskOf(std::initializer_list<const MessageIdentifier*> messages)
{
    uint32_t mask = 0;
    for (const MessageIdentifier* message : messages)
    {
        if (message->HasOption(kMessageFastCheck) && message->messageID >= 0 && message->messageID < 32)
            mask |= 1u << message->messageID;
    }
    return mask;
}

// The payload type given at registration must match what the callback reads from the message data:
// a Collider for triggers, a Collision for contacts. The list of messages must also agree with
// ReportWatcher::GetHandledMessageMask.
void RegisterReportWatcher()
{
    MessageHandler& handler = GetMessageHandler();
    for (const MessageIdentifier* message : {&BuiltinMessages::kOnTriggerEnter, &BuiltinMessages::kOnTriggerExit})
        handler.RegisterMessageCallback(&ReportWatcher::s_TypeRecord, *message, &RecordTrigger, &NativeType::Collider);
    for (const MessageIdentifier* message : {&BuiltinMessages::kOnCollisionEnter, &BuiltinMessages::kOnCollisionExit})
        handler.RegisterMessageCallback(&ReportWatcher::s_TypeRecord, *message, &RecordCollision, &NativeType::Collision);
}

void RegisterStayWatcher()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(&StayWatcher::s_TypeRecord, BuiltinMessages::kOnTriggerStay, &RecordTrigger, &NativeType::Collider);
    handler.RegisterMessageCallback(&StayWatcher::s_TypeRecord, BuiltinMessages::kOnCollisionStay, &RecordCollision, &NativeType::Collision);
}

void RegisterVelocityWatcher()
{
    GetMessageHandler().RegisterMessageCallback(&VelocityWatcher::s_TypeRecord, BuiltinMessages::kOnDidVelocityChange, &RecordVelocityChange,
                                                &NativeType::Vector3f);
}
}

// The three offsets must stay distinct from one another and from the 1703 used in
// PhysicsReportTests.cpp.
KESTU_REGISTER_TEST_CLASS(VelocityWatcher, kFirstTestClassID + 1700, false, &RegisterVelocityWatcher);
KESTU_REGISTER_TEST_CLASS(ReportWatcher, kFirstTestClassID + 1701, false, &RegisterReportWatcher);
KESTU_REGISTER_TEST_CLASS(StayWatcher, kFirstTestClassID + 1702, false, &RegisterStayWatcher);

std::vector<std::string>& ReportWatcher::Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// SetUp does not reset this record, so it says something about the current test only after a
// collision message has been delivered in it.
Collision& ReportWatcher::LastCollision()
{
    static Collision last;
    return last;
}

// Leaves out the stay messages on purpose of the pair tables: an object with only this watcher
// keeps its pairs among those without a stay handler.
uint32_t ReportWatcher::GetHandledMessageMask() const
{
    return MaskOf({&BuiltinMessages::kOnTriggerEnter, &BuiltinMessages::kOnTriggerExit, &BuiltinMessages::kOnCollisionEnter,
                   &BuiltinMessages::kOnCollisionExit});
}

// Adding a component with these bits is what makes the manager move an object's existing pairs to
// the stay table.
uint32_t StayWatcher::GetHandledMessageMask() const { return MaskOf({&BuiltinMessages::kOnTriggerStay, &BuiltinMessages::kOnCollisionStay}); }

// The time manager is put in its slot before the physics manager is created, and the physics
// manager is reset and awakened before it is put in its own. The call lists are static and outlive
// a test, so they are emptied here.
void PhysicsWorld::SetUp()
{
    ASSERT_TRUE(IsPhysicsKitLoaded());
    time = NewAwakeTestObject<TimeManager>();
    SetGameManager(kManagerSlotTimeManager, time);
    manager = NewTestObject<PhysicsManager>();
    manager->Reset();
    manager->AwakeAfterLoad(0);
    SetGameManager(kManagerSlotPhysicsManager, manager);
    VelocityWatcher::Calls().clear();
    ReportWatcher::Calls().clear();
    ClearLogMessageOnce();
}

Mesh& PhysicsWorld::MakeMesh(const std::vector<Vector3f>& positions, const std::vector<SubMeshSpec>& subMeshes)
{
    Mesh* mesh = NewTestObject<Mesh>();
    mesh->SetName("Rock");
    // Kept apart from the game objects' IDs, because TearDown destroys meshes in a later pass.
    meshes.push_back(mesh->GetInstanceID());
    mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    // The count comes before the loop so that each index i names an existing sub-mesh.
    mesh->SetSubMeshCount(static_cast<uint32_t>(subMeshes.size()), false);
    for (size_t i = 0; i < subMeshes.size(); ++i)
        mesh->SetIndices(subMeshes[i].indices.data(), static_cast<uint32_t>(subMeshes[i].indices.size()), static_cast<int32_t>(i), subMeshes[i].topology,
                         kMeshIndices16Bit);
    return *mesh;
}

// Bit 0 of the index picks x, bit 1 y and bit 2 z, a set bit meaning +1. Index 5 is binary 101 and
// gives (1, -1, 1).
std::vector<Vector3f> PhysicsWorld::CubeCorners()
{
    std::vector<Vector3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    return corners;
}

void PhysicsWorld::TearDown()
{
    // Newest first, looking each ID up again: a test may have destroyed the object, and then the
    // lookup gives null and the entry is skipped.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    }
    // Runs after the game objects are gone, so no collider made by a test still refers to a mesh
    // when it is destroyed.
    for (InstanceID id : meshes)
    {
        if (Object* mesh = Object::IDToPointer(id))
            Object::DestroyObjectImmediately(mesh);
    }
    // Each slot is emptied before its manager is destroyed, so the slot never holds a dangling
    // pointer.
    SetGameManager(kManagerSlotPhysicsManager, nullptr);
    Object::DestroyObjectImmediately(manager);
    SetGameManager(kManagerSlotTimeManager, nullptr);
    Object::DestroyObjectImmediately(time);
    // Whatever a test left in the scene goes with it.
    physx::PxScene* scene = GetPhysicsScene();
    // Waits for a step still in progress, since PhysX does not allow actors to be released while
    // the scene is simulating.
    scene->fetchResults(true);
    // The actors are copied into a list first, because releasing one takes it out of the scene
    // that is being queried.
    std::vector<physx::PxRigidActor*> actors(scene->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_STATIC | physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC));
    scene->getActors(physx::PxActorTypeSelectionFlag::eRIGID_STATIC | physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC, actors.data(),
                     static_cast<physx::PxU32>(actors.size()));
    for (physx::PxRigidActor* actor : actors)
        actor->release();
}

GameObject* PhysicsWorld::MakeEmpty(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
    if (parent != nullptr)
        gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    // Only roots are recorded; a child is left to go with its parent when TearDown destroys that.
    if (parent == nullptr)
        made.push_back(gameObject->GetInstanceID());
    return gameObject;
}

GameObject* PhysicsWorld::MakeBody(const char* name, const Vector3f& position, GameObject* parent)
{
    GameObject* gameObject = MakeEmpty(name, parent);
    // The transform is placed before the rigid body is added, so the body is created at the wanted
    // position instead of being moved there.
    gameObject->QueryComponent<Transform>()->SetPositionAndRotation(position, Quaternionf::identity);
    AddComponentsByName(*gameObject, {"Rigidbody", "VelocityWatcher"});
    return gameObject;
}

void PhysicsWorld::SetScale(GameObject& gameObject, const Vector3f& scale) { gameObject.QueryComponent<Transform>()->SetLocalScale(scale); }

// Passes the current rotation back in, so that only the position changes.
void PhysicsWorld::MoveTo(GameObject& gameObject, const Vector3f& position)
{
    gameObject.QueryComponent<Transform>()->SetPositionAndRotation(position, gameObject.QueryComponent<Transform>()->GetRotation());
}

// The game object must have a rigid body, as one from MakeBody does; the result of the query is
// dereferenced unchecked.
Rigidbody& PhysicsWorld::BodyOf(GameObject& gameObject) { return *gameObject.QueryComponent<Rigidbody>(); }

Vector3f PhysicsWorld::PositionOf(GameObject& gameObject) { return gameObject.QueryComponent<Transform>()->GetPosition(); }
