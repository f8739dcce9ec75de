#pragma once
#include <string>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/EngineObject.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

class AudioClip;

// The game's scripts on the headless engine: the engine image, the game's
// image and a small test image, with real physics (stepped in every fixed
// step), audio on the kit's no-sound output, an input manager, the game's
// tags, a fixed frame step and a fixed seed of the scripts' random numbers.
class GameWorldTest : public ScriptedWorldTest
{
protected:
    static constexpr double kFrameStep = 0.02;

    GameWorldTest();
    ~GameWorldTest() override;
    void TearDown() override;

    void FixedStep() override;
    // Frames of kFrameStep; RunFor runs as many as the seconds hold, rounded.
    void Frames(int count);
    void RunFor(double seconds);

    // A game object at the position, active unless asked.
    GameObject& MakeAt(const char* name, const Vector3f& position = Vector3f(0, 0, 0), GameObject* parent = nullptr, bool active = true);
    // The game's script class of that name on the object; its managed instance.
    VurdelObject* AddScript(GameObject& gameObject, const char* className);
    template <typename T>
    T* Add(GameObject& gameObject, const char* className)
    {
        return static_cast<T*>(AddScript(gameObject, className));
    }
    // A script class of the test image (Tests.<name>).
    VurdelObject* AddTestScript(GameObject& gameObject, const char* className);
    // The engine component of that class, its managed wrapper.
    template <typename T>
    T* AddEngine(GameObject& gameObject, const char* className)
    {
        return static_cast<T*>(AddEngineComponent(gameObject, className));
    }
    VurdelObject* AddEngineComponent(GameObject& gameObject, const char* className);

    // A prefab: built inactive, then FinishPrefab makes it (and its
    // hierarchy) an asset-like object that never runs, whose copies do.
    // A part made not shown stays hidden in the prefab and its copies.
    GameObject& MakePrefab(const char* name, GameObject* parent = nullptr, bool shown = true);
    KestuEngine::GameObject_t* FinishPrefab(GameObject& prefab);

    // A short clip of silence, stored in the case's resource file.
    KestuEngine::AudioClip_t* MakeClip();
    // A managed array of the objects.
    static VurdelArray* ArrayOf(VurdelClass* elementClass, const std::vector<VurdelObject*>& objects);
    static VurdelArray* FloatArray(const std::vector<float>& values);
    static VurdelArray* IntArray(const std::vector<int32_t>& values);

    static VurdelObject* Wrap(Object& object);
    template <typename T>
    static T* WrapAs(Object& object)
    {
        return static_cast<T*>(Wrap(object));
    }
    // The native object behind a managed one.
    template <typename T>
    static T& Native(VurdelObject* object)
    {
        return *static_cast<T*>(static_cast<KestuEngine::Object_t*>(object)->m_NativePtr);
    }
    static GameObject& NativeObjectOf(VurdelObject* component);
    static Vector3f PositionOf(VurdelObject* component);
    static void SetPosition(VurdelObject* component, const Vector3f& position);

    // Presses and releases a key by its name ("mouse 0", "x").
    void SetKey(const char* name, bool down);

    // The shown game objects now in the scene whose name starts with the text.
    static int CountNamed(const char* prefix);
    // Frames until the condition holds; false when it did not within the seconds.
    template <typename Condition>
    bool RunUntil(Condition condition, double seconds)
    {
        for (int frame = 0; frame * kFrameStep < seconds; ++frame)
        {
            if (condition())
                return true;
            Frames(1);
        }
        return condition();
    }

    PhysicsManager& physics;
    AudioManager* audio = nullptr;
    InputManager& input;
    std::vector<InstanceID> prefabs;
    std::vector<InstanceID> hiddenParts;
};

// What the test image's caption stand-in (Tests.CaptionText, a component
// with `set_text`) last showed.
struct CaptionText_t : KestuEngine::VurdelBehaviour_t
{
    VurdelString* text;
};
std::string ShownText(VurdelObject* caption);
