#include "Tools/Content/GameResources.h"

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Game/Manifest/BuildManifest.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameLiteralTable.h"
#include "Tools/Content/GameScripts.h"
#include "Tools/Content/GameParticles.h"
#include "Tools/Content/GamePrefabs.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The dust fills the view behind the pieces: the camera looks along +z.
constexpr float kDustDepth = 40.0f;
}

std::string BuildManifestResourceName() { return GameLiteralText("ManifestResourceName"); }

// The version text is inserted without escaping, so it must hold no quote or backslash. With three
// levels the text ends in "levels":3}.
std::string BuildManifestJson()
{
    return std::string("{\"game\":\"Kestu\",\"version\":\"") + KESTU_VERSION + "\",\"levels\":" + std::to_string(kGameLevelCount) + "}";
}

std::string LevelEffectResourceName(int level) { return "effects/level" + std::to_string(level); }

// Level 1 owns 100 to 199, level 2 200 to 299. Identifier 1, the manifest's, lies below the first
// block.
int64_t LevelEffectLocalIdentifier(int level) { return kResourcePrefabBlock * level; }

void AddGameResourceEntries(ResourceManager& resources, SerializedFileWriter& writer, MadeObjects& made)
{
    const int32_t file = writer.AddExternalReference(kGameResourcesFileName);
    Object& manifest = *made.Make(VurdelBehaviour::GetTypeRecordStatic(), false);
    writer.MapReference(manifest.GetInstanceID(), file, kBuildManifestLocalIdentifier);
    resources.GetContainer().insert({core::string(BuildManifestResourceName().c_str()), PPtr<Object>(manifest.GetInstanceID())});
    for (int level = 1; level <= kGameLevelCount; ++level)
    {
        Object& standIn = *made.Make(GameObject::GetTypeRecordStatic(), false);
        writer.MapReference(standIn.GetInstanceID(), file, LevelEffectLocalIdentifier(level));
        resources.GetContainer().insert({core::string(LevelEffectResourceName(level).c_str()), PPtr<Object>(standIn.GetInstanceID())});
    }
}

// Nothing reaches the disk until the final WriteFile, so a missing effect leaves no partial file
// behind.
bool WriteGameResources(const std::string& path, std::string& error)
{
    MadeObjects made;
    SerializedFileWriter writer;
    Object& material = *made.Make(Material::GetTypeRecordStatic(), false);
    writer.MapReference(material.GetInstanceID(), writer.AddExternalReference(kSharedAssetsFileName),
                        GameAssetLocalIdentifier(GameAssetKind::kMaterial, "SparkAdditive"));
    for (int level = 1; level <= kGameLevelCount; ++level)
    {
        GameObject* root = CreateGameObjectWithComponents(("LevelEffect" + std::to_string(level)).c_str(), {"Transform"});
        made.Keep(root);
        root->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, kDustDepth));
        GameObject* dust = MakeParticleObject(made, LevelDustEffectName(level), material.GetInstanceID());
        if (dust == nullptr)
        {
            error = "no particle effect " + LevelDustEffectName(level);
            return false;
        }
        dust->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), kWorldPositionStays);
        // A fresh counter per level puts the root on the block's first identifier. A root with its
        // transform and a dust object with three components take six, 100 to 105 for level 1, well
        // inside the block.
        int64_t pathID = LevelEffectLocalIdentifier(level);
        AddHierarchy(writer, *root, pathID);
    }
    GameScripts scripts(writer, made);
    // Null when the scripts are not linked; the file is then written with the level effects alone
    // and still counts as a success.
    if (VurdelBehaviour* manifest = scripts.MakeAsset("BuildManifest"))
    {
        manifest->SetName(BuildManifestResourceName().c_str());
        GameScripts::Instance<BuildManifest_t>(manifest)->jsonText = vurdel::NewString(BuildManifestJson().c_str());
        writer.AddObject(kBuildManifestLocalIdentifier, *manifest);
    }
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
