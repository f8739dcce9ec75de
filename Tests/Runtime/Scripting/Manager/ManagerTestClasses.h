#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The managed classes of the scripting manager's tests, in two images:
// "KestuEngine.dll" with the engine classes the native-type map pairs
// (Object, Component, Behaviour, GameObject, VurdelBehaviour,
// ScriptableObject, SearchLight, Collision) and "Game.dll" with script classes.
struct ManagerImages
{
    ScriptingImagePtr engine;
    ScriptingImagePtr game;
    ScriptingImagePtr modded;  // "Modded.dll", with a KestuEngine.KestuException of its own
    ScriptingClassPtr object;
    ScriptingClassPtr component;
    ScriptingClassPtr behaviour;
    ScriptingClassPtr gameObject;
    ScriptingClassPtr vurdelBehaviour;
    ScriptingClassPtr scriptableObject;
    ScriptingClassPtr searchLight;  // KestuEngine.SearchLight : Behaviour, IMarker
    ScriptingClassPtr collision;
    ScriptingClassPtr kestuException;        // of KestuEngine.dll
    ScriptingClassPtr moddedKestuException;  // of Modded.dll
    ScriptingClassPtr marker;       // the interface IMarker (Game.dll)
    ScriptingClassPtr mover;        // Mover : VurdelBehaviour, IMarker
    ScriptingClassPtr fastMover;    // FastMover : Mover
    ScriptingClassPtr helper;       // Game.Tools.Helper : VurdelBehaviour, no script asset
    ScriptingClassPtr settings;     // Settings : ScriptableObject
};
const ManagerImages& Images();

// The stored form of a VurdelManager, laid out field by field: m_Scripts
// (count 0), m_AssemblyNames, m_AssemblyTypes.
std::vector<uint8_t> StoredManagerBytes(const std::vector<std::string>& names, const std::vector<int32_t>& types);
// A VurdelManager read from its stored form and awakened as the global
// managers are; the caller destroys it.
VurdelManager* LoadTestManager(const std::vector<std::string>& names);

// A native behaviour with a managed class of its name.
class SearchLight : public Behaviour
{
    KESTU_TEST_OBJECT_CLASS(SearchLight, Behaviour)

public:
    explicit SearchLight(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// A script component: its managed object is the script instance the test binds.
class SearchScript : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(SearchScript, Behaviour, &NativeType::VurdelBehaviour)

public:
    explicit SearchScript(MemoryLabel label) : Behaviour(label) {}
    bool IsScriptBacked() const override { return true; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Script component services that answer from tables the tests fill and
// record what they were asked. Installed for the scope's lifetime.
class RecordingScriptServices
{
public:
    RecordingScriptServices();
    ~RecordingScriptServices();
    RecordingScriptServices(const RecordingScriptServices&) = delete;
    RecordingScriptServices& operator=(const RecordingScriptServices&) = delete;

    // A script component of the class (script type 0, or 1 for a
    // ScriptableObject) with a new bound instance of it.
    void SetScript(Kestu::Component& component, ScriptingClassPtr klass, int scriptType = 0);

    std::map<const Kestu::Component*, ScriptingClassPtr> classes;
    std::map<const Kestu::Component*, int> scriptTypes;
    std::map<std::string, ScriptingClassPtr> scriptAssets;  // by script name
    std::vector<std::string> asked;  // "class", "type", "asset:<name>"

    static RecordingScriptServices* current;
};

// A loaded scripting manager over the test images, the recording script
// services and game objects made by the test, destroyed after it.
class ScriptingSceneTest : public ::testing::Test
{
protected:
    ScriptingSceneTest();
    ~ScriptingSceneTest() override;

    // Active unless asked otherwise, with a Transform; under the parent when given.
    GameObject& Make(const char* name, GameObject* parent = nullptr, bool selfActive = true);
    SearchLight& AddLight(GameObject& gameObject);
    // A script component with a bound instance of the class.
    SearchScript& AddScript(GameObject& gameObject, ScriptingClassPtr klass);

    CapturedLog log;  // the core table's missing classes, reported as the manager loads
    VurdelManager* manager;
    RecordingScriptServices scripts;
    std::vector<InstanceID> roots;
};
