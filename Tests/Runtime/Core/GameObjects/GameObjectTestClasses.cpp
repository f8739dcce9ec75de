/*
 * Records what happens to the test components as text in one list shared by the whole process, and
 * cleans up after the tests that use it. A test labels its components, drives the game object or
 * the behaviour manager, and compares the list with the events it expects. Because the list
 * outlives a single test, the fixture's destructor empties it.
 */
#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"

#include "Runtime/Core/Objects/MessageHandler.h"

std::vector<std::string>& ComponentEvents()
{
    static std::vector<std::string> events;
    return events;
}

void RecordingComponent::AwakeAfterLoad(int mode)
{
    ComponentEvents().push_back(label + ":awake" + std::to_string(mode));
}

void RecordingComponent::Deactivate(int mode)
{
    ComponentEvents().push_back(label + ":deactivate" + std::to_string(mode));
    // The event is recorded before the hook runs, so whatever the hook sets off appears later in
    // the list.
    if (onDeactivate)
        onDeactivate();
}

void RecordingBehaviour::Update()
{
    ComponentEvents().push_back(label);
    if (onUpdate)
        onUpdate();
}

void RecordingBehaviour::AddToManager()
{
    ++addCount;
    if (manager != nullptr)
        manager->AddBehaviour(node, key);
}

void RecordingBehaviour::RemoveFromManager() { node.RemoveFromList(); }

bool RecordingBehaviour::GetDirectCall(BehaviourOperation operation, BehaviourDirectCall& call) const
{
    ++directQuestions;
    if (!direct || operation != BehaviourOperation::kUpdate)
        return false;
    // Captures nothing and reaches the behaviour through `target`, so one function serves every
    // instance. It ends in Update, so both routes leave the same event and only directCalls tells
    // them apart.
    call.function = [](void* target, const void*, int32_t) {
        RecordingBehaviour& behaviour = *static_cast<RecordingBehaviour*>(target);
        ++behaviour.directCalls;
        behaviour.Update();
    };
    // The question is const, but the call has to run the non-const Update.
    call.target = const_cast<RecordingBehaviour*>(this);
    return true;
}

namespace
{
void RecordMessage(Object* receiver, int messageIndex, MessageData&)
{
    ComponentEvents().push_back(static_cast<RecordingComponent*>(receiver)->label + ":" + GetMessageByIndex(messageIndex)->messageName);
}

void RegisterRecordingHandlers()
{
    GetMessageHandler().RegisterMessageCallback(&RecordingComponent::s_TypeRecord, GameObjectMessages::kOnLayersChanged, &RecordMessage, nullptr);
    GetMessageHandler().RegisterMessageCallback(&RecordingComponent::s_TypeRecord, GameObjectMessages::kOnDidRemoveComponent, &RecordMessage,
                                                &NativeType::Component);
}
}

KESTU_REGISTER_TEST_CLASS(RecordingComponent, kFirstTestClassID + 1, false, &RegisterRecordingHandlers);
KESTU_REGISTER_TEST_CLASS(RecordingBehaviour, kFirstTestClassID + 3);

GameObjectFixture::~GameObjectFixture()
{
    // Without the refusals: some tests leave their game objects marked as
    // being destroyed.
    for (InstanceID id : m_GameObjects)
    {
        // A test may already have destroyed this object, alone or along with its parent, so the
        // stored ID is looked up again and skipped when nothing is left.
        if (Object* gameObject = Object::IDToPointer(id))
            DestroyGameObjectHierarchy(static_cast<GameObject&>(*gameObject));
    }
    for (InstanceID id : m_Loose)
        Object::DestroyObjectImmediately(Object::IDToPointer(id));
    // Comes last because the destructions above record events too.
    ComponentEvents().clear();
}

GameObject& GameObjectFixture::MakeGameObject(const char* name)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
    m_GameObjects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}
