/*
 * Builds and takes down a world in which the game's scripts run, and gives cases the means to put
 * objects, prefabs and managed arrays into it. The script images are opened once, on first use,
 * and shared by the cases, while the physics, input and audio managers belong to a single case.
 * Time moves through Frames, which wraps each scripted frame in the input manager's start and end.
 * A prefab goes from MakePrefab through FinishPrefab to TearDown, which lifts its persistence and
 * destroys it after the scene's objects.
 */
#include "Tests/Scripts/Game/GameWorldTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/FMOD/FMODKestu.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameLiterals.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
constexpr uint32_t kTestSeed = 1234;

// Keeps just the latest string, which ShownText reads back through the same field.
void CaptionText_set_text(CaptionText_t* self, VurdelString* value) { self->text = value; }

VurdelImage* GameTestImage()
{
    // The static's initialiser runs on the first call only; later calls return the same image, so
    // the class is registered once.
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - GameTests.dll", "KestuEngine");
        {
            auto c = builder.Class<CaptionText_t>("public class Tests.CaptionText : VurdelBehaviour");
            VURDEL_FIELD("public string text", text);
            c.Method<&CaptionText_set_text>("public void set_text(string value)");
        }
        return BuildTestImageOrAbort(builder, "the game test image");
    }();
    return image;
}

VurdelImage* GameImage()
{
    static VurdelImage* image = [] {
        RegisterInternalCallList();
        VurdelImage* game = OpenLinkedScriptImage("Assembly - Game.dll");
        // Asking for the game's image also builds and loads the test image. GameTestImage must
        // therefore not call back into this function, which would re-enter the initialisation of
        // its own static.
        LoadTestScriptImages({OpenEngineScriptImage(), game, GameTestImage()});
        // Copies of prefabs carry their scripts' fields.
        BuildScriptTransferTables();
        InstallScriptFieldSerialization();
        return game;
    }();
    return image;
}

// The caller takes over the manager: it stays in the global slot until the fixture's destructor
// empties the slot and destroys it.
PhysicsManager& MakePhysics()
{
    PhysicsManager& manager = *NewTestObject<PhysicsManager>();
    manager.Reset();
    manager.AwakeAfterLoad(0);
    SetGameManager(kManagerSlotPhysicsManager, &manager);
    return manager;
}

InputManager& MakeInput()
{
    InputManager& manager = *NewTestObject<InputManager>();
    SetGameManager(kManagerSlotInputManager, &manager);
    return manager;
}

// The tags the game's scripts compare with and search for.
void RegisterGameTags(TagManager& tags)
{
    // Tags are numbered upwards in list order: the first gets kFirstUserTag, the sixth
    // kFirstUserTag + 5. The names come from the game's literals, so they cannot drift from what
    // the scripts use.
    uint32_t value = kFirstUserTag;
    for (GameLiteral tag : {GameLiteral::PickupTag, GameLiteral::PowerUpTag, GameLiteral::EnemyShotTag, GameLiteral::PieceTag,
                            GameLiteral::EnemyTag, GameLiteral::BulletTag})
        tags.RegisterTag(value++, vurdel::ToUTF8(Literal(tag)).c_str());
}

// Visits a parent before its children. The visitor is a plain function pointer, so a lambda passed
// here cannot capture, and it must not add or remove children while the walk indexes them.
void ForHierarchy(GameObject& root, void (*visit)(GameObject&))
{
    visit(root);
    Transform& transform = *static_cast<Transform*>(root.GetTransformComponent());
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ForHierarchy(*transform.GetChild(i).GetGameObjectPtr(), visit);
}

// Covers the object and its components but not its children; callers reach those through
// ForHierarchy.
void SetHierarchyPersistent(GameObject& gameObject, bool persistent)
{
    Object::SetIsPersistent(&gameObject, persistent);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        Object::SetIsPersistent(gameObject.GetComponentAtIndex(i), persistent);
}
}

// The comma expression runs GameImage before the base constructor and passes on only
// kImagesLoaded, so the images are there when the base starts.
GameWorldTest::GameWorldTest() : ScriptedWorldTest((GameImage(), kImagesLoaded)), physics(MakePhysics()), input(MakeInput())
{
    SetMainThreadID(GetCurrentThreadID());
    audio = &StartTestAudioManager({}, FMOD_OUTPUTTYPE_NOSOUND);
    AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    RegisterGameTags(tags);
    GetGlobalRandom().SetSeed(kTestSeed);
    // Comes last, so messages from the setup above do not count in a case's log checks.
    log.Clear();
}

// Runs after TearDown, when the scripts' objects are gone. Each slot is emptied before its manager
// is destroyed, so nothing can reach a dead manager through it.
GameWorldTest::~GameWorldTest()
{
    SetGameManager(kManagerSlotInputManager, nullptr);
    Object::DestroyObjectImmediately(&input);
    SetGameManager(kManagerSlotPhysicsManager, nullptr);
    Object::DestroyObjectImmediately(&physics);
}

void GameWorldTest::TearDown()
{
    // What the scripts made goes with the case: every game object but the
    // prefabs, which go after them.
    dynamic_array<InstanceID> alive;
    // Collects IDs instead of pointers, because destroying one object can take others in the list
    // with it; a later lookup then gives null and is skipped.
    Object::FindInstanceIDsOfType(&NativeType::GameObject, alive);
    for (InstanceID id : alive)
    {
        auto* gameObject = static_cast<GameObject*>(Object::IDToPointer(id));
        // Only roots are destroyed here, since children go with their parent. Persistent objects
        // are left for the prefab loop below.
        if (gameObject != nullptr && !gameObject->IsPersistent() && gameObject->GetTransformComponent() != nullptr &&
            static_cast<Transform*>(gameObject->GetTransformComponent())->GetParent() == nullptr)
            DestroyObjectChecked(gameObject);
    }
    for (InstanceID id : prefabs)
        if (auto* prefab = static_cast<GameObject*>(Object::IDToPointer(id)))
        {
            // Undoes what FinishPrefab set on each part, before the root is destroyed with its
            // hierarchy.
            ForHierarchy(*prefab, [](GameObject& part) { SetHierarchyPersistent(part, false); });
            DestroyObjectChecked(prefab);
        }
    prefabs.clear();
    ScriptedWorldTest::TearDown();
    StopTestAudioManager(audio);
    FMOD::Kestu_ClearFaults();
    // Finalising in the first pass may release coroutines, and what those held can only be
    // collected in the second.
    for (int pass = 0; pass < 2; ++pass)
    {
        CollectAndFinalize();
        ProcessReleasedCoroutines();
    }
}

void GameWorldTest::FixedStep() { physics.FixedSimulate(); }

void GameWorldTest::Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Input is processed before the scripts' frame so that they see the current key states,
        // and closed after it so that the next frame starts anew.
        input.ProcessInputWithDeltaTime(static_cast<float>(kFrameStep));
        RunFrame(kFrameStep);
        input.InputEndFrame();
    }
}

// Half a frame rounds up: 0.25 seconds is 12.5 frames and runs 13, while 0.009 seconds is 0.45 of
// a frame and runs none.
void GameWorldTest::RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrameStep))); }

GameObject& GameWorldTest::MakeAt(const char* name, const Vector3f& position, GameObject* parent, bool active)
{
    GameObject& gameObject = MakeGameObject(name, parent, active);
    static_cast<Transform*>(gameObject.GetTransformComponent())->SetPosition(position);
    return gameObject;
}

VurdelObject* GameWorldTest::AddScript(GameObject& gameObject, const char* className)
{
    VurdelClass* klass = vurdel_class_from_name(GameImage(), "", className);
    EXPECT_NE(klass, nullptr) << className;
    return static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass))->GetInstance();
}

// The name is passed without its namespace: "CaptionText" finds Tests.CaptionText.
VurdelObject* GameWorldTest::AddTestScript(GameObject& gameObject, const char* className)
{
    VurdelClass* klass = vurdel_class_from_name(GameTestImage(), "Tests", className);
    EXPECT_NE(klass, nullptr) << className;
    return static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass))->GetInstance();
}

// A class that cannot be added fails the case with the engine's error text and gives null, so a
// caller that goes on must expect null.
VurdelObject* GameWorldTest::AddEngineComponent(GameObject& gameObject, const char* className)
{
    core::string error;
    Kestu::Component* component = AddComponentByName(gameObject, className, &error);
    EXPECT_NE(component, nullptr) << className << ": " << error.c_str();
    return component != nullptr ? Wrap(*component) : nullptr;
}

GameObject& GameWorldTest::MakePrefab(const char* name, GameObject* parent, bool shown)
{
    // Created inactive, so scripts added while the prefab is being built do not start.
    GameObject* gameObject = CreateGameObject(name, false, 0, {"Transform"});
    if (!shown)
        hiddenParts.push_back(gameObject->GetInstanceID());
    if (parent != nullptr)
        static_cast<Transform*>(gameObject->GetTransformComponent())->SetParent(static_cast<Transform*>(parent->GetTransformComponent()), kKeepLocal);
    else
        prefabs.push_back(gameObject->GetInstanceID());
    // Only a root is listed for TearDown, as children are destroyed with it. A part that is not
    // shown is remembered by ID until FinishPrefab.
    return *gameObject;
}

KestuEngine::GameObject_t* GameWorldTest::FinishPrefab(GameObject& prefab)
{
    // The visitor cannot capture, so the list reaches it through this static. It is set again on
    // each call because hiddenParts belongs to the current case.
    static std::vector<InstanceID>* hidden = nullptr;
    hidden = &hiddenParts;
    ForHierarchy(prefab, [](GameObject& part) {
        // Persistence is set before activation, so the part already counts as asset-like when it
        // becomes active. With a shown root and a child made not shown, the root is activated and
        // the child stays inactive.
        SetHierarchyPersistent(part, true);
        if (std::find(hidden->begin(), hidden->end(), part.GetInstanceID()) == hidden->end())
            part.Activate();
    });
    return WrapAs<KestuEngine::GameObject_t>(prefab);
}

KestuEngine::AudioClip_t* GameWorldTest::MakeClip()
{
    AudioClip& clip = MakeTestClip(FullPath("clips.resS"), "clips.resS", std::vector<float>(480, 0.0f));
    Keep(clip);
    return WrapAs<KestuEngine::AudioClip_t>(clip);
}

// References are stored through the runtime's setter, whereas FloatArray and IntArray write plain
// numbers straight into the elements.
VurdelArray* GameWorldTest::ArrayOf(VurdelClass* elementClass, const std::vector<VurdelObject*>& objects)
{
    VurdelArray* array = vurdel::NewArray(elementClass, static_cast<intptr_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        vurdel::ArraySetReference(array, static_cast<intptr_t>(i), objects[i]);
    return array;
}

VurdelArray* GameWorldTest::FloatArray(const std::vector<float>& values)
{
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().single, static_cast<intptr_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        vurdel::ArrayAt<float>(array, static_cast<intptr_t>(i)) = values[i];
    return array;
}

VurdelArray* GameWorldTest::IntArray(const std::vector<int32_t>& values)
{
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().int32, static_cast<intptr_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        vurdel::ArrayAt<int32_t>(array, static_cast<intptr_t>(i)) = values[i];
    return array;
}

// Repeated calls for one object give the same wrapper, so cases can compare the pointers.
VurdelObject* GameWorldTest::Wrap(Object& object) { return GetOrCreateScriptingWrapper(&object); }

// Takes the wrapper of a component only. The cast is unchecked, so the wrapper of a game object
// would be misread.
GameObject& GameWorldTest::NativeObjectOf(VurdelObject* component)
{
    return *Native<Kestu::Component>(component).GetGameObjectPtr();
}

Vector3f GameWorldTest::PositionOf(VurdelObject* component)
{
    return static_cast<Transform*>(NativeObjectOf(component).GetTransformComponent())->GetPosition();
}

void GameWorldTest::SetPosition(VurdelObject* component, const Vector3f& position)
{
    static_cast<Transform*>(NativeObjectOf(component).GetTransformComponent())->SetPosition(position);
}

void GameWorldTest::SetKey(const char* name, bool down) { input.SetKeyState(StringToKey(name), down); }

int GameWorldTest::CountNamed(const char* prefix)
{
    dynamic_array<Object*> alive;
    Object::FindObjectsOfType(&NativeType::GameObject, alive);
    int count = 0;
    for (Object* object : alive)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        // Leaving out persistent objects keeps a prefab from being counted with its copies, which
        // may share the start of its name.
        if (!object->IsPersistent() && gameObject->IsActive() && std::string(gameObject->GetName()).rfind(prefix, 0) == 0)
            ++count;
    }
    return count;
}

std::string ShownText(VurdelObject* caption)
{
    VurdelString* text = static_cast<CaptionText_t*>(caption)->text;
    // A caption that was never set reads as empty text, the same as one set to an empty string.
    return text != nullptr ? vurdel::ToUTF8(text) : std::string();
}
