#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Plain components standing in the rows of engine classes that this library
// does not contain, so the component rules can be shown on them.
#define KESTU_RULE_TEST_COMPONENT(Class, Row, Base)                                   \
    class Class : public Base                                                          \
    {                                                                                  \
        KESTU_DECLARE_OBJECT_CLASS(Class, Base, &NativeType::Row)                      \
                                                                                       \
    public:                                                                            \
        explicit Class(MemoryLabel label) : Base(label) {}                             \
    };
#define KESTU_RULE_TEST_BEHAVIOUR(Class, Row)                                          \
    class Class : public Behaviour                                                     \
    {                                                                                  \
        KESTU_DECLARE_OBJECT_CLASS(Class, Behaviour, &NativeType::Row)                 \
                                                                                       \
    public:                                                                            \
        explicit Class(MemoryLabel label) : Behaviour(label) {}                        \
        void AddToManager() override {}                                                \
        void RemoveFromManager() override {}                                           \
    };

KESTU_RULE_TEST_BEHAVIOUR(TestCamera, Camera)
KESTU_RULE_TEST_BEHAVIOUR(TestGUILayer, GUILayer)
KESTU_RULE_TEST_BEHAVIOUR(TestCanvas, Canvas)
KESTU_RULE_TEST_BEHAVIOUR(TestAudioSource, AudioSource)
KESTU_RULE_TEST_COMPONENT(TestMeshRenderer, MeshRenderer, Kestu::Component)
KESTU_RULE_TEST_COMPONENT(TestSpriteRenderer, SpriteRenderer, Kestu::Component)
KESTU_RULE_TEST_COMPONENT(TestMeshFilter, MeshFilter, Kestu::Component)
KESTU_RULE_TEST_COMPONENT(TestTextMesh, TextMesh, Kestu::Component)
KESTU_RULE_TEST_COMPONENT(TestBoxCollider, BoxCollider, Kestu::Component)
KESTU_RULE_TEST_COMPONENT(TestRigidbody, Rigidbody, Kestu::Component)
KESTU_RULE_TEST_COMPONENT(TestAssetBundle, AssetBundle, NamedObject)

// A script component: the fake script services keep its class here.
class TestScriptBehaviour : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(TestScriptBehaviour, Behaviour, &NativeType::VurdelBehaviour)

public:
    explicit TestScriptBehaviour(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    ScriptingClassPtr scriptClass = nullptr;
    bool inOwnDestruction = false;
};

// What the fake script services answer; tests fill it, the fixture clears it.
struct FakeScripts
{
    struct Script
    {
        ScriptingClassPtr klass;
        Object* asset;    // null: a class without an asset
        int status;
        bool editorScript;
        ScriptingClassPtr disallowingMultiple;
        std::vector<ScriptingClassPtr> required;
    };
    std::vector<Script> scripts;
    std::vector<ScriptingClassPtr> setScriptCalls;
    // Runs after a script is set, as the script's own code would.
    void (*afterSetScript)(Kestu::Component& component) = nullptr;

    const Script* Find(ScriptingClassPtr klass) const;
    static FakeScripts& Get();
};

// Installs the fake script services for its lifetime.
class FakeScriptServicesScope
{
public:
    FakeScriptServicesScope();
    ~FakeScriptServicesScope();
};

// Managed classes built once in a test image: "KestuEngine.<name>" when
// engineNamespace, else a script class in the global namespace, optionally
// derived from `parent`.
ScriptingClassPtr TestManagedClass(const char* name, bool engineNamespace, ScriptingClassPtr parent = nullptr);
