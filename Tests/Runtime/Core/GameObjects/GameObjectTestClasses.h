#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// What the test components saw, in order: "label:event".
std::vector<std::string>& ComponentEvents();

// A component that records its awakenings, deactivations and messages.
class RecordingComponent : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(RecordingComponent, Kestu::Component)

public:
    explicit RecordingComponent(MemoryLabel label) : Kestu::Component(label) {}

    void AwakeAfterLoad(int mode) override;
    void Deactivate(int mode) override;
    uint32_t GetHandledMessageMask() const override { return handledMask; }
    void HandledMessagesChanged(uint32_t mask) override { ComponentEvents().push_back(label + ":mask" + std::to_string(mask)); }
    void WillBeDestroyed() override { ComponentEvents().push_back(label + ":dying"); }

    std::string label;
    uint32_t handledMask = 0;
    std::function<void()> onDeactivate;
};

// A behaviour in one update manager under one key; records its calls.
class RecordingBehaviour : public Behaviour
{
    KESTU_TEST_OBJECT_CLASS(RecordingBehaviour, Behaviour)

public:
    explicit RecordingBehaviour(MemoryLabel label) : Behaviour(label), node(this) {}

    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // With `direct` set, a call of its own that records as Update does and
    // counts itself in `directCalls`; every question is counted.
    bool GetDirectCall(BehaviourOperation operation, BehaviourDirectCall& call) const override;

    BaseBehaviourManager* manager = nullptr;
    int32_t key = 0;
    std::string label;
    std::function<void()> onUpdate;
    int addCount = 0;
    bool direct = false;
    int directCalls = 0;
    mutable int directQuestions = 0;
    BehaviourListNode node;
};

// Game objects made by a test, destroyed after it.
class GameObjectFixture
{
public:
    ~GameObjectFixture();
    // Active, with a Transform.
    GameObject& MakeGameObject(const char* name);
    Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
    template <class T>
    T& Add(GameObject& gameObject, const char* label = "")
    {
        T& component = *static_cast<T*>(AddComponentUnchecked(gameObject, T::GetTypeRecordStatic()));
        if constexpr (requires { component.label; })
            component.label = label;
        return component;
    }
    // A component not on any game object, destroyed after the test.
    template <class T>
    T& MakeLoose()
    {
        T* object = NewTestObject<T>();
        m_Loose.push_back(object->GetInstanceID());
        return *object;
    }

private:
    std::vector<InstanceID> m_GameObjects;
    std::vector<InstanceID> m_Loose;
};
