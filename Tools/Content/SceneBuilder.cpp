#include "Tools/Content/SceneBuilder.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Scripts/Engine/Audio.h"

GameObject& SceneBuilder::MakeObject(const char* name, GameObject* parent, std::vector<GameObject*>& roots, const Vector3f& at, bool shown)
{
    GameObject* gameObject = CreateGameObject(name, false, 0, {"Transform"});
    made.Keep(gameObject);
    Transform& transform = *gameObject->QueryComponent<Transform>();
    if (parent != nullptr)
        transform.SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
    else
        roots.push_back(gameObject);
    // Local to the parent: at (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0), the
    // object stands at x = 6.
    transform.SetLocalPosition(at);
    if (!shown)
        hidden.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

KestuEngine::GameObject_t* SceneBuilder::Object(GameObject& gameObject) { return Wrap<KestuEngine::GameObject_t>(gameObject); }

::Object& SceneBuilder::AddEngineComponent(GameObject& gameObject, const char* className)
{
    return *AddComponentByName(gameObject, className, nullptr);
}

InstanceID SceneBuilder::Shared(const TypeRecord* type, int64_t localIdentifier)
{
    ::Object& standIn = *made.Make(type, false);
    for (SerializedFileWriter* writer : {&level, &prefabs})
        writer->MapReference(standIn.GetInstanceID(), writer->AddExternalReference(kSharedAssetsFileName), localIdentifier);
    return standIn.GetInstanceID();
}

InstanceID SceneBuilder::Shared(const TypeRecord* type, GameAssetKind kind, const std::string& name)
{
    return Shared(type, GameAssetLocalIdentifier(kind, name));
}

KestuEngine::AudioClip_t* SceneBuilder::Clip(GameAssetKind kind, const std::string& name)
{
    ::Object* clip = PPtr<::Object>(Shared(AudioClip::GetTypeRecordStatic(), kind, name)).Get();
    return Wrap<KestuEngine::AudioClip_t>(*clip);
}
