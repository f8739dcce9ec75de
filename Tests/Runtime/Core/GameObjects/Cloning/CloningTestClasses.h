#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// What probes saw, in order: "awake:<name>:<mode>", "children:<name>".
std::vector<std::string>& CloneEvents();

// A behaviour with plain data and references of each kind; records its
// awakenings and the "OnTransformChildrenChanged" its game object receives.
class CloneProbe : public Behaviour
{
    KESTU_TEST_OBJECT_CLASS(CloneProbe, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit CloneProbe(MemoryLabel label) : Behaviour(label), targets(kMemBaseObject) {}

    void AwakeAfterLoad(int mode) override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    int32_t value = 0;
    PPtr<Object> target;
    dynamic_array<PPtr<Object>> targets;
};

// Fills the script-behaviour row: one value, and it records its awakenings
// as "script-awake:<name>:<mode>".
class CloneScriptProbe : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(CloneScriptProbe, Behaviour, &NativeType::VurdelBehaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit CloneScriptProbe(MemoryLabel label) : Behaviour(label) {}

    void AwakeAfterLoad(int mode) override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    int32_t value = 0;
};

// Game objects and loose objects made by a test, destroyed after it.
class CloneFixture
{
public:
    ~CloneFixture();
    // Active, with a Transform (or a RectTransform).
    GameObject& Make(const char* name, Transform* parent = nullptr, bool rect = false);
    CloneProbe& AddProbe(GameObject& gameObject);
    CloneScriptProbe& AddScriptProbe(GameObject& gameObject);
    // An object of the class on no game object.
    template <class T>
    T& MakeLoose()
    {
        T* object = NewTestObject<T>();
        Keep(*object);
        return *object;
    }
    // Destroyed after the test with the rest.
    void Keep(Object& object) { m_Kept.push_back(object.GetInstanceID()); }

private:
    std::vector<InstanceID> m_Kept;
};

Transform& TransformOf(GameObject& gameObject);
GameObject& GameObjectOf(Object& object);

// Every invariant of the hierarchy that holds root's tree against the
// children lists: depth-first order, subtree sizes, parent indices, back pointers.
void ExpectHierarchyMatchesTree(Transform& root);
