#include "Tests/Runtime/Physics/PhysicsTestWorld.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"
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

void RegisterVelocityWatcher()
{
    GetMessageHandler().RegisterMessageCallback(&VelocityWatcher::s_TypeRecord, BuiltinMessages::kOnDidVelocityChange, &RecordVelocityChange,
                                                &NativeType::Vector3f);
}
}

KESTU_REGISTER_TEST_CLASS(VelocityWatcher, kFirstTestClassID + 1700, false, &RegisterVelocityWatcher);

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
}

void PhysicsWorld::TearDown()
{
    for (auto it = made.rbegin(); it != made.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    }
    SetGameManager(kManagerSlotPhysicsManager, nullptr);
    Object::DestroyObjectImmediately(manager);
    SetGameManager(kManagerSlotTimeManager, nullptr);
    Object::DestroyObjectImmediately(time);
    // Whatever a test left in the scene goes with it.
    physx::PxScene* scene = GetPhysicsScene();
    scene->fetchResults(true);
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
    if (parent == nullptr)
        made.push_back(gameObject->GetInstanceID());
    return gameObject;
}

GameObject* PhysicsWorld::MakeBody(const char* name, const Vector3f& position, GameObject* parent)
{
    GameObject* gameObject = MakeEmpty(name, parent);
    gameObject->QueryComponent<Transform>()->SetPositionAndRotation(position, Quaternionf::identity);
    AddComponentsByName(*gameObject, {"Rigidbody", "VelocityWatcher"});
    return gameObject;
}

Rigidbody& PhysicsWorld::BodyOf(GameObject& gameObject) { return *gameObject.QueryComponent<Rigidbody>(); }

Vector3f PhysicsWorld::PositionOf(GameObject& gameObject) { return gameObject.QueryComponent<Transform>()->GetPosition(); }
