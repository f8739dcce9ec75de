/*
 * Answers the component rules' questions about scripts from a table that a test fills, in place of
 * real script classes and assets. Creating a scope object installs the callbacks, which look up
 * scripts in the one shared table by class, asset or name; destroying it removes them and resets
 * the table. Test components are registered in the rows of engine classes, and managed classes are
 * built on demand and then reused for the rest of the process.
 */
#include "Tests/Runtime/Core/GameObjects/ComponentRuleTestClasses.h"

#include <map>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Scripting/ScriptingClasses.h"

KESTU_REGISTER_NATIVE_CLASS_AS(TestCamera, Camera);
KESTU_REGISTER_NATIVE_CLASS_AS(TestGUILayer, GUILayer);
KESTU_REGISTER_NATIVE_CLASS_AS(TestCanvas, Canvas);
KESTU_REGISTER_NATIVE_CLASS_AS(TestAudioSource, AudioSource);
KESTU_REGISTER_NATIVE_CLASS_AS(TestMeshRenderer, MeshRenderer);
KESTU_REGISTER_NATIVE_CLASS_AS(TestSpriteRenderer, SpriteRenderer);
KESTU_REGISTER_NATIVE_CLASS_AS(TestMeshFilter, MeshFilter);
KESTU_REGISTER_NATIVE_CLASS_AS(TestTextMesh, TextMesh);
KESTU_REGISTER_NATIVE_CLASS_AS(TestBoxCollider, BoxCollider);
KESTU_REGISTER_NATIVE_CLASS_AS(TestRigidbody, Rigidbody);
KESTU_REGISTER_NATIVE_CLASS_AS(TestAssetBundle, AssetBundle);
KESTU_REGISTER_NATIVE_CLASS_AS(TestScriptBehaviour, VurdelBehaviour);

FakeScripts& FakeScripts::Get()
{
    static FakeScripts scripts;
    return scripts;
}

// The result points into the vector, so it goes stale once a script is added or the table is
// reset.
const FakeScripts::Script* FakeScripts::Find(ScriptingClassPtr klass) const
{
    for (const Script& script : scripts)
    {
        if (script.klass == klass)
            return &script;
    }
    return nullptr;
}

namespace
{
// The cast is unchecked, so the component must be a TestScriptBehaviour.
ScriptingClassPtr ScriptClassOf(const Kestu::Component& component)
{
    return static_cast<const TestScriptBehaviour&>(component).scriptClass;
}

// These callbacks are plain functions or lambdas without captures, so whatever they need to know
// comes from their arguments or from shared state such as FakeScripts::Get().
const ScriptComponentServices kFakeServices = {
    .getScriptClass = &ScriptClassOf,
    .getManagedClassOfNativeType = [](const TypeRecord* type) -> ScriptingClassPtr {
        // Only the engine classes the tests built have a managed class.
        return type->IsDerivedFrom(&NativeType::Rigidbody) ? TestManagedClass("Rigidbody", true) : nullptr;
    },
    .findScriptOfClass = [](ScriptingClassPtr klass) -> Object* {
        // Null stands both for a class that is not in the table and for one listed without an
        // asset.
        const FakeScripts::Script* script = FakeScripts::Get().Find(klass);
        return script != nullptr ? script->asset : nullptr;
    },
    .findScriptClassByName = [](const char* name) -> ScriptingClassPtr {
        for (const FakeScripts::Script& script : FakeScripts::Get().scripts)
        {
            if (std::string(ScriptingClassGetName(script.klass)) == name)
                return script.klass;
        }
        return nullptr;
    },
    .getScriptClassStatus = [](const Object& asset) {
        for (const FakeScripts::Script& script : FakeScripts::Get().scripts)
        {
            if (script.asset == &asset)
                return script.status;
        }
        return 0;
    },
    .isEditorScript = [](const Object& asset) {
        for (const FakeScripts::Script& script : FakeScripts::Get().scripts)
        {
            if (script.asset == &asset)
                return script.editorScript;
        }
        return false;
    },
    .getParentTypeDisallowingMultipleInclusion = [](ScriptingClassPtr klass) -> ScriptingClassPtr {
        const FakeScripts::Script* script = FakeScripts::Get().Find(klass);
        return script != nullptr ? script->disallowingMultiple : nullptr;
    },
    .getRequiredComponents =
        [](ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result) {
            if (const FakeScripts::Script* script = FakeScripts::Get().Find(klass))
            {
                // Requirements are appended in their listed order, and what the result already
                // holds stays.
                for (ScriptingClassPtr required : script->required)
                    result.push_back(required);
            }
        },
    .setScriptClass =
        [](Kestu::Component& component, ScriptingClassPtr klass) {
            // The class is stored and the call recorded before the hook runs, so the hook already
            // sees the component with its script.
            static_cast<TestScriptBehaviour&>(component).scriptClass = klass;
            FakeScripts::Get().setScriptCalls.push_back(klass);
            if (FakeScripts::Get().afterSetScript != nullptr)
                FakeScripts::Get().afterSetScript(component);
        },
    .isInOwnDestruction = [](const Kestu::Component& component) { return static_cast<const TestScriptBehaviour&>(component).inOwnDestruction; },
    .getScriptTypeText = [](const Kestu::Component& component) -> core::string {
        return core::string(ScriptingClassGetName(ScriptClassOf(component)));
    },
};
}

FakeScriptServicesScope::FakeScriptServicesScope() { SetScriptComponentServices(&kFakeServices); }

FakeScriptServicesScope::~FakeScriptServicesScope()
{
    // The services are withdrawn before the table is emptied. Assigning a fresh table drops the
    // scripts, the recorded calls and the hook together, so none of them reaches the next test.
    SetScriptComponentServices(nullptr);
    FakeScripts::Get() = FakeScripts();
}

ScriptingClassPtr TestManagedClass(const char* name, bool engineNamespace, ScriptingClassPtr parent)
{
    static std::map<std::string, ScriptingClassPtr> built;
    // The key includes the namespace, so an engine class "Rigidbody" is kept as
    // "KestuEngine.Rigidbody" beside a script class "Rigidbody". The parent is not part of it: for
    // a name already built, the first class is returned whatever parent is passed.
    const std::string key = std::string(engineNamespace ? "KestuEngine." : "") + name;
    auto found = built.find(key);
    if (found != built.end())
        return found->second;
    static VurdelImage* const image = vurdel::CreateImage("ComponentRuleTests.dll");
    vurdel::ClassBuilder builder(image, engineNamespace ? "KestuEngine" : "", name);
    if (parent != nullptr)
        builder.Parent(parent);
    ScriptingClassPtr klass = builder.Build();
    built.emplace(key, klass);
    return klass;
}
