#pragma once
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/EngineObject.h"
#include "Tools/Content/CanvasParts.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameLiteralTable.h"
#include "Tools/Content/GameParticles.h"
#include "Tools/Content/GameScripts.h"
#include "Tools/Content/GameSettings.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// Everything the play scene and its prefabs are made of, and where each
// goes: objects made live (their behaviours' fields set on the instances),
// the scene's roots and the prefabs' apart, the objects to hide once all
// are woken, and the game classes that were not linked. Main thread, with
// the scripting runtime's field transfers prepared.
class GameSceneBuilder
{
public:
    // The script maker receives pointers to both writers, so a script reference resolves whether
    // its behaviour is written to the level or to the prefabs.
    GameSceneBuilder() : scripts(std::vector<SerializedFileWriter*>{&level, &prefabs}, made)
    {
        // The tag manager must be reset and given the game's tags here, before Tag looks up any
        // name in it.
        tags = static_cast<TagManager*>(made.Make(TagManager::GetTypeRecordStatic(), false));
        tags->Reset();
        ApplyGameTags(*tags);
    }

    // The prefab flag matters only without a parent, since a child belongs to whatever root it
    // hangs under. Passing shown as false does not hide the object here; it only records its ID.
    GameObject& Make(const char* name, GameObject* parent, bool prefab, const Vector3f& at = Vector3f(0, 0, 0), bool shown = true)
    {
        GameObject* gameObject = CreateGameObject(name, false, 0, {"Transform"});
        made.Keep(gameObject);
        Transform& transform = *gameObject->QueryComponent<Transform>();
        if (parent != nullptr)
            transform.SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
        else
            (prefab ? prefabRoots : sceneRoots).push_back(gameObject);
        // Set after parenting, so the position is relative to the parent: a child at (0, 2, 0)
        // sits two units along its parent's y axis, not the world's.
        transform.SetLocalPosition(at);
        if (!shown)
            hidden.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    GameObject& Prefab(const char* name, GameObject* parent = nullptr) { return Make(name, parent, true); }
    GameObject& Scene(const char* name, GameObject* parent = nullptr, const Vector3f& at = Vector3f(0, 0, 0), bool shown = true)
    {
        return Make(name, parent, false, at, shown);
    }

    // Returns null when the class cannot be made, so callers must test the result before setting
    // fields. The name is recorded on each failed call, so a class asked for twice appears twice.
    template <class T>
    T* Add(GameObject& gameObject, const char* className)
    {
        VurdelBehaviour* behaviour = scripts.Add(gameObject, className);
        if (behaviour == nullptr)
            missing.push_back(className);
        return behaviour != nullptr ? GameScripts::Instance<T>(behaviour) : nullptr;
    }
    // The cast is unchecked: T has to be the script type that matches the native object.
    template <class T>
    static T* Wrap(::Object& object)
    {
        return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
    }
    // The new component is dereferenced without a test, so className must name an engine component
    // that this object can take.
    template <class T>
    T* Engine(GameObject& gameObject, const char* className)
    {
        return Wrap<T>(*AddComponentByName(gameObject, className, nullptr));
    }

    // Takes a key of the literal table, not the tag's own text.
    void Tag(GameObject& gameObject, const char* literalID)
    {
        const int32_t value = tags->StringToTag(core::string(GameLiteralText(literalID).c_str()));
        // An unknown tag falls back to 0. Without the test a result of -1 would be cast to 65535
        // and stored as a tag.
        gameObject.SetTag(static_cast<uint16_t>(value < 0 ? 0 : value));
    }

    void Trigger(GameObject& gameObject, float radius, bool body)
    {
        auto& sphere = *static_cast<SphereCollider*>(AddComponentByName(gameObject, "SphereCollider", nullptr));
        sphere.SetRadius(radius);
        sphere.SetIsTrigger(true);
        if (body)
        {
            // A kinematic body without gravity is moved by its transform, not by forces.
            auto& rigidbody = *static_cast<Rigidbody*>(AddComponentByName(gameObject, "Rigidbody", nullptr));
            rigidbody.SetIsKinematic(true);
            rigidbody.SetUseGravity(false);
        }
    }

    // A stand-in for a shared asset, mapped in both files.
    InstanceID Shared(const TypeRecord* type, GameAssetKind kind, const char* name)
    {
        ::Object& standIn = *made.Make(type, false);
        for (SerializedFileWriter* writer : {&level, &prefabs})
            writer->MapReference(standIn.GetInstanceID(), writer->AddExternalReference(kSharedAssetsFileName), GameAssetLocalIdentifier(kind, name));
        return standIn.GetInstanceID();
    }
    void Draw(GameObject& gameObject, const char* mesh, const char* material)
    {
        // Both components have to exist before the queries below, whose results are dereferenced
        // at once.
        AddComponentsByName(gameObject, {"MeshFilter", "MeshRenderer"});
        gameObject.QueryComponent<MeshFilter>()->SetMesh(Shared(Mesh::GetTypeRecordStatic(), GameAssetKind::kMesh, mesh));
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        // The slot is made before material 0 is put into it.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, Shared(Material::GetTypeRecordStatic(), GameAssetKind::kMaterial, material));
    }
    KestuEngine::AudioClip_t* Clip(GameAssetKind kind, const std::string& name)
    {
        ::Object* clip = PPtr<::Object>(Shared(AudioClip::GetTypeRecordStatic(), kind, name.c_str())).Get();
        return Wrap<KestuEngine::AudioClip_t>(*clip);
    }
    // Follows the same parent or root rule as Make, except that a system without a parent goes to
    // the prefab roots and never to the scene's.
    GameObject& Particles(const char* name, const char* effect, GameObject* parent = nullptr)
    {
        GameObject* system = MakeParticleObject(made, effect, Shared(Material::GetTypeRecordStatic(), GameAssetKind::kMaterial, "SparkAdditive"));
        system->SetName(name);
        if (parent != nullptr)
            system->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
        else
            prefabRoots.push_back(system);
        return *system;
    }
    KestuEngine::GameObject_t* Object(GameObject& gameObject) { return Wrap<KestuEngine::GameObject_t>(gameObject); }

    // Declaration order is initialisation order: made and the two writers must stay above scripts
    // and ui, which are constructed from them.
    MadeObjects made;
    SerializedFileWriter level;
    SerializedFileWriter prefabs;
    GameScripts scripts;
    CanvasParts ui{level, made, false};  // the canvas goes into the level only
    TagManager* tags = nullptr;
    std::vector<GameObject*> prefabRoots;
    std::vector<GameObject*> sceneRoots;
    // Instance IDs of objects made with shown as false; nothing in this class acts on them.
    std::vector<InstanceID> hidden;
    std::vector<std::string> missing;
};

inline VurdelClass* GameObjectClass() { return vurdel::ClassOf<KestuEngine::GameObject_t>(); }
