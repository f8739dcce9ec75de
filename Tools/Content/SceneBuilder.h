#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/EngineObject.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameScripts.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

class GameObject;
struct TypeRecord;
namespace KestuEngine
{
struct AudioClip_t;
}

// What the builders of the game's scenes share: the scene's level writer
// and a second writer for its prefabs, the game objects made live and
// inactive (the scene activates them once every reference is set) and kept,
// the game's behaviours on them with their fields set on the instances, and
// stand-ins for the shared assets mapped in both writers. Main thread.
class SceneBuilder
{
public:
    SceneBuilder() : scripts(std::vector<SerializedFileWriter*>{&level, &prefabs}, made) {}
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // A game object with a transform at that local position, under parent
    // (keeping its local placement) or else added to roots; listed hidden
    // unless shown.
    GameObject& MakeObject(const char* name, GameObject* parent, std::vector<GameObject*>& roots, const Vector3f& at, bool shown);

    // A behaviour of the game class on the object: its managed instance, or
    // null with the class listed missing.
    template <class T>
    T* Add(GameObject& gameObject, const char* className)
    {
        VurdelBehaviour* behaviour = scripts.Add(gameObject, className);
        if (behaviour == nullptr)
            missing.push_back(className);
        return behaviour != nullptr ? GameScripts::Instance<T>(behaviour) : nullptr;
    }
    template <class T>
    static T* Wrap(::Object& object)
    {
        return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
    }
    // An engine component of the class on the object, as scripts hold it.
    template <class T>
    T* Engine(GameObject& gameObject, const char* className)
    {
        return Wrap<T>(AddEngineComponent(gameObject, className));
    }
    KestuEngine::GameObject_t* Object(GameObject& gameObject);

    // A stand-in for the shared assets' object at that local identifier.
    InstanceID Shared(const TypeRecord* type, int64_t localIdentifier);
    InstanceID Shared(const TypeRecord* type, GameAssetKind kind, const std::string& name);
    KestuEngine::AudioClip_t* Clip(GameAssetKind kind, const std::string& name);

    MadeObjects made;
    SerializedFileWriter level;
    SerializedFileWriter prefabs;
    GameScripts scripts;
    std::vector<InstanceID> hidden;
    std::vector<std::string> missing;

private:
    static ::Object& AddEngineComponent(GameObject& gameObject, const char* className);
};
