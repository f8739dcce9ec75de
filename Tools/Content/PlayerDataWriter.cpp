/*
 * Writes the game's data folder: global managers, their assets, scenes, shared assets, resources,
 * scripting metadata and built-in resources. WritePlayerData drives it, making the script assets
 * first and then calling one writer per step until one fails. The serialized files are built
 * alike: objects are made through MadeObjects, references to other files are mapped on the writer,
 * objects are added under path IDs, and the file is written last. Scripting state is global: a
 * ScopedScriptingManager fills the manager slot where scripts need one, and the field transfers
 * are prepared again where a former manager took them away.
 */
#include "Tools/Content/PlayerDataWriter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "Runtime/IMGUI/Module/IMGUIModule.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Scripting/Behaviours/ScriptLookup.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/BuiltinShadersWriter.h"
#include "Tools/Content/ContentChecks.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameResources.h"
#include "Tools/Content/GameScene.h"
#include "Tools/Content/MenuScene.h"
#include "Tools/Content/GameSettings.h"
#include "Tools/Content/LevelLightmapSettings.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/Content/GameAnimationClips.h"
#include "Tools/Content/GameAnimatorControllers.h"
#include "Tools/Content/GameSounds.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
// The metadata file's images, the engine's own first: the first opened image
// is where the engine's exceptions come from.
constexpr const char kEngineAssemblyName[] = "KestuEngine.dll";

// Two passes put the engine's image first and keep the others in their order: {A.dll,
// KestuEngine.dll, B.dll} becomes {KestuEngine.dll, A.dll, B.dll}. Without the engine's image the
// first entry is another one, or the list is empty; PrepareScriptFieldTransfers tests for both.
dynamic_array<core::string> ScriptAssemblyNames()
{
    dynamic_array<core::string> names(kMemScriptManager);
    const std::vector<std::string> images = vurdel::CompiledInImageNames();
    for (const std::string& image : images)
    {
        if (image == kEngineAssemblyName)
            names.push_back(core::string(kEngineAssemblyName));
    }
    for (const std::string& image : images)
    {
        if (image != kEngineAssemblyName)
            names.push_back(core::string(image.c_str()));
    }
    return names;
}

// A console hook: false for the log block of a class-table lookup that
// found nothing (every block starts with its message).
bool DropMissingScriptClassReports(int, const char* format, va_list args)
{
    // The argument may be read as a string only when the format starts with "%s"; any other format
    // is let through unread.
    if (std::strncmp(format, "%s", 2) != 0)
        return true;
    const char* message = va_arg(args, const char*);
    // The 15 characters compared include the space after "find". A null message is let through
    // too.
    return message == nullptr || std::strncmp(message, "Unable to find ", 15) != 0;
}
}

// Without the engine's assembly no script class can derive from its
// behaviour, so there are no fields to write and no engine classes to find.
void PrepareScriptFieldTransfers()
{
    // Without a runtime thread there is no domain to open assemblies in, so the tables stay as
    // they were.
    if (vurdel_thread_current() == nullptr)
        return;
    const dynamic_array<core::string> names = ScriptAssemblyNames();
    if (names.empty() || names[0] != kEngineAssemblyName)
        return;
    ScriptingDomainPtr domain = vurdel_domain_get();
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    for (const core::string& name : names)
    {
        VurdelAssembly* assembly = vurdel_domain_assembly_open(domain, name.c_str());
        // An assembly that does not open still takes its place as null, so each image keeps the
        // index of its name.
        images.push_back(assembly != nullptr ? vurdel_assembly_get_image(assembly) : nullptr);
    }
    // The order matters from here on: the class tables look their classes up in these images, and
    // the transfer tables lay fields out with those classes.
    SetLoadedScriptingImages(images);
    // The class tables name every class the engine calls into; the builder
    // only lays script fields out with them, so the classes its images still
    // lack are the player's to report (it does, at start-up), not the builder's.
    SetConsoleHook(&DropMissingScriptClassReports);
    BuildCommonScriptingClasses();
    RebuildCoreModuleScriptingClasses();
    GetAudioModuleScriptingClasses();
    GetAnimationModuleScriptingClasses();
    GetTextRenderingModuleScriptingClasses();
    GetUIModuleScriptingClasses();
    GetIMGUIScriptingClasses();
    // Taken off before the transfer tables are built, so the filter covers the class lookups
    // alone.
    SetConsoleHook(nullptr);
    BuildScriptTransferTables();
}

namespace
{
// The shaders of one file by the names their sources give them: stand-ins
// that the writer maps to where the shaders are stored.
void ListFileShaders(ScriptMapper& mapper, SerializedFileWriter& writer, MadeObjects& made, const char* file,
                     const std::vector<BuiltinShaderSource>& sources)
{
    // names[i] belongs to sources[i]; both lists are walked with one index.
    const std::vector<std::string> names = BuiltinShaderNames(sources);
    const int32_t fileIndex = writer.AddExternalReference(file);
    for (size_t i = 0; i < sources.size(); ++i)
    {
        // A source without a name cannot be found by name, so it gets no entry and no object.
        if (names[i].empty())
            continue;
        // Made without being awakened, as it serves only for its instance ID, which the next line
        // ties to the stored shader's file and local ID.
        Object* shader = made.Make(Shader::GetTypeRecordStatic(), false);
        writer.MapReference(shader->GetInstanceID(), fileIndex, sources[i].localFileID);
        mapper.m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader->GetInstanceID()), core::string(names[i].c_str()));
    }
}

// Every shader the data holds: the built-in resources' and the extra file's.
void ListDataShaders(ScriptMapper& mapper, SerializedFileWriter& writer, MadeObjects& made)
{
    ListFileShaders(mapper, writer, made, kBuiltinResourceFileName, BuiltinShaderSources());
    ListFileShaders(mapper, writer, made, kBuiltinExtraResourcesPath, BuiltinExtraShaderSources());
    // The entries went straight into the map, so the name index is rebuilt once, after both files
    // are listed.
    mapper.m_Shaders.RebuildNameIndex();
}

// The global managers' own scripting manager took the images and tables
// away with it: the resources' scriptable objects need them again.
bool WriteGameResourcesWithScripts(const std::string& path, std::string& error)
{
    PrepareScriptFieldTransfers();
    return WriteGameResources(path, error);
}
} // namespace

namespace
{
// A scripting manager that has loaded the images, in its slot for the
// while, as the player has it: managed wrappers of engine objects and the
// message checks of script caches need one.
class ScopedScriptingManager
{
public:
    // The former manager is read in the initializer, before the body puts the new one in the slot.
    ScopedScriptingManager() : m_Previous(GetGameManager(kManagerSlotVurdelManager))
    {
        auto* scripting = static_cast<VurdelManager*>(m_Made.Make(VurdelManager::GetTypeRecordStatic(), false));
        // The names and the slot are set before the manager awakens, because awakening is when it
        // loads the images.
        scripting->m_AssemblyNames = ScriptAssemblyNames();
        SetGameManager(kManagerSlotVurdelManager, scripting);
        SetConsoleHook(&DropMissingScriptClassReports);
        scripting->AwakeAfterLoad(kAwakePlain);
        SetConsoleHook(nullptr);
        // Runs last, once the new manager has its images. It sets and clears the console hook
        // itself, so the hook above need not stay on.
        PrepareScriptFieldTransfers();
    }
    // Members are destroyed after this body, so the slot already holds the former manager again
    // when m_Made goes.
    ~ScopedScriptingManager() { SetGameManager(kManagerSlotVurdelManager, m_Previous); }
    // A copy would put the former manager back a second time, at the wrong moment, so copying is
    // ruled out.
    ScopedScriptingManager(const ScopedScriptingManager&) = delete;
    ScopedScriptingManager& operator=(const ScopedScriptingManager&) = delete;

private:
    MadeObjects m_Made;
    // Only remembered, not owned.
    GameManager* m_Previous;
};
} // namespace

bool WriteGameSceneWithScripts(const std::string& levelPath, const std::string& prefabsPath, std::string& error)
{
    // A named local, so the manager stays in its slot until the scene is written and the result is
    // known.
    ScopedScriptingManager scripting;
    return WriteGameScene(levelPath, prefabsPath, error);
}

bool InspectGameSceneWithScripts(const std::function<void(const std::vector<GameObject*>& sceneRoots)>& inspect, std::string& error)
{
    // The callback runs inside InspectGameScene, so it too finds the scripting manager in place.
    ScopedScriptingManager scripting;
    return InspectGameScene(inspect, error);
}

// The built-in skin is a script object: its instance needs a manager, and
// its styles are stored in their own form only while the GUI module that
// names the style class runs.
bool WriteBuiltinResourcesWithScripts(const std::string& path, std::string& error)
{
    StartIMGUIModule();
    bool written = false;
    {
        // The inner block ends the manager's time in the slot before the GUI module stops, while
        // the module is started before the manager is made.
        ScopedScriptingManager scripting;
        written = WriteBuiltinResources(path, error);
    }
    StopIMGUIModule();
    // The block's manager has gone, so the field transfers are set up again for whatever is
    // written next.
    PrepareScriptFieldTransfers();
    return written;
}

bool WriteMenuSceneWithScripts(const std::string& levelPath, std::string& error, const MenuSceneAdditions& additions)
{
    ScopedScriptingManager scripting;
    return WriteMenuScene(levelPath, error, additions);
}

namespace
{
// The common last step: the file is written here, and a failure is reported with its path.
bool Finish(SerializedFileWriter& writer, const std::string& path, std::string& error)
{
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
}

// Lists, in ascending order, the slots below the first level manager whose class exists and has a
// factory. WriteGlobalManagers refuses a slot without a class, so its default list must leave
// those out.
std::vector<int> DefaultGlobalManagerSlots()
{
    std::vector<int> slots;
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        const TypeRecord* type = context.managerClasses[slot];
        if (type != nullptr && type->factory != nullptr)
            slots.push_back(slot);
    }
    return slots;
}

// Gathers the behaviour and scriptable-object classes of the compiled-in images, or nothing
// without a runtime thread. The order of the result matters: WritePlayerData makes the script
// assets in this order, and their positions become their local identifiers.
std::vector<ScriptingClassPtr> LinkedScriptClasses()
{
    if (vurdel_thread_current() == nullptr)
        return {};
    ScriptingDomainPtr domain = vurdel_domain_get();
    VurdelAssembly* engineAssembly = vurdel_domain_assembly_open(domain, "KestuEngine.dll");
    ScriptingImagePtr engine = engineAssembly != nullptr ? vurdel_assembly_get_image(engineAssembly) : nullptr;
    ScriptingClassPtr behaviourBase = ScriptingClassFromName(engine, "KestuEngine", "VurdelBehaviour");
    ScriptingClassPtr scriptableObjectBase = ScriptingClassFromName(engine, "KestuEngine", "ScriptableObject");
    // Each image's classes are collected into this one list, image after image, and copied out at
    // the end.
    dynamic_array<ScriptingClassPtr> classes(kMemTempAlloc);
    for (const std::string& name : vurdel::CompiledInImageNames())
    {
        VurdelAssembly* assembly = vurdel_domain_assembly_open(domain, name.c_str());
        // An image that does not open is passed over.
        if (assembly != nullptr)
            CollectScriptClasses(vurdel_assembly_get_image(assembly), behaviourBase, scriptableObjectBase, classes);
    }
    return std::vector<ScriptingClassPtr>(classes.begin(), classes.end());
}

namespace
{
// Every tier renders forward; of the built-in steps only the screen-space
// shadow collection has a shader (in the extra built-in resources), the
// others are switched off.
void ApplyGameGraphicsSettings(GraphicsSettings& settings, SerializedFileWriter& writer, MadeObjects& made)
{
    // Switches every step off first; the screen-space shadows get their mode back below, so this
    // loop has to stay ahead of that.
    for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
        settings.GetBuiltinShaderSettings(type).m_Mode = 0;
    Object* shader = made.Make(Shader::GetTypeRecordStatic(), false);
    // The writer turns references to this object's instance ID into references to the stored
    // shader, so the object needs no content.
    writer.MapReference(shader->GetInstanceID(), writer.AddExternalReference(kBuiltinExtraResourcesPath), kScreenSpaceShadowsExtraFileID);
    BuiltinShaderSettings& screenSpaceShadows = settings.GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    screenSpaceShadows.m_Shader = PPtr<Shader>(shader->GetInstanceID());
    screenSpaceShadows.m_Mode = 1;
    // The deferred paths' steps are named and stay off.
    const std::pair<int32_t, int64_t> deferredSteps[] = {{kBuiltinShaderDeferred, kDeferredShadingExtraFileID},
                                                         {kBuiltinShaderDeferredReflections, kDeferredReflectionsExtraFileID},
                                                         {kBuiltinShaderLegacyDeferred, kLegacyDeferredLightingExtraFileID},
                                                         {kBuiltinShaderDepthNormals, kCombineDepthNormalsExtraFileID},
                                                         {kBuiltinShaderMotionVectors, kMotionVectorsExtraFileID}};
    for (const auto& [type, fileID] : deferredSteps)
    {
        Object* step = made.Make(Shader::GetTypeRecordStatic(), false);
        writer.MapReference(step->GetInstanceID(), writer.AddExternalReference(kBuiltinExtraResourcesPath), fileID);
        // Only the shader is set; the mode stays 0 from the first loop.
        settings.GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>(step->GetInstanceID());
    }
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        settings.GetTierSettings(tier).renderingPath = kRenderPathForward;
    // New sprite renderers take the extra file's sprites default material.
    Object* spriteMaterial = made.Make(Material::GetTypeRecordStatic(), false);
    writer.MapReference(spriteMaterial->GetInstanceID(), writer.AddExternalReference(kBuiltinExtraResourcesPath), kSpritesDefaultMaterialExtraFileID);
    // The settings hold the material's instance ID, which the line above has mapped to the extra
    // file's entry.
    settings.m_SpritesDefaultMaterial.instanceID = spriteMaterial->GetInstanceID();
}

// The scene's camera: tagged as the main camera, looking down +z at the
// world from behind and above it.
GameObject& AddMainCamera(MadeObjects& made)
{
    GameObject* camera = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(camera);
    camera->SetTag(kMainCameraTag);
    // No rotation is set, so the camera keeps the default one and faces along +z from ten units
    // behind the origin.
    camera->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 1.0f, -10.0f));
    return *camera;
}

// The angle order the scripts give rotations in: z, then x, then y.
constexpr int kSceneEulerOrder = 4;

// The scene's sun: a warm directional light from above and behind the
// camera, without shadows.
GameObject& AddDirectionalLight(MadeObjects& made)
{
    GameObject* gameObject = CreateGameObjectWithComponents("Directional Light", {"Transform", "Light"});
    made.Keep(gameObject);
    Transform& transform = *gameObject->QueryComponent<Transform>();
    transform.SetLocalPosition(Vector3f(0.0f, 3.0f, 0.0f));
    // The angles are written in degrees and converted first: 50 and -30 degrees are about 0.873
    // and -0.524 radians.
    transform.SetLocalRotation(EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * kDeg2Rad, kSceneEulerOrder));
    Light& light = *gameObject->QueryComponent<Light>();
    light.SetType(kLightDirectional);
    // The bytes 255, 244 and 214 divided by 255.
    light.SetColor(ColorRGBAf(1.0f, 0.95686275f, 0.8392157f, 1.0f));
    light.SetIntensity(1.0f);
    return *gameObject;
}
} // namespace

bool WriteGlobalManagers(const std::string& path, const std::vector<int>& slots, std::string& error, const std::vector<VurdelScript*>& scripts,
                         const std::vector<std::string>& extraScenes, const GamePresentation& presentation)
{
    MadeObjects made;
    SerializedFileWriter writer;
    // The script assets are in globalgamemanagers.assets.
    const int32_t assetsFile = writer.AddExternalReference(kGlobalManagerAssetsFileName);
    // Script i is referred to as kFirstScriptLocalIdentifier + i, the ID under which
    // WriteGlobalManagerAssets stores it. Both functions must therefore get the same scripts in
    // the same order.
    for (size_t i = 0; i < scripts.size(); ++i)
        writer.MapReference(scripts[i]->GetInstanceID(), assetsFile, kFirstScriptLocalIdentifier + static_cast<int64_t>(i));
    const ManagerContext& context = GetManagerContext();
    const TagManager* tags = nullptr;
    const InputManager* input = nullptr;
    for (int slot : slots)
    {
        // A slot outside the range, negative ones included, gives no type, so it ends in the error
        // below and not in a read past the table.
        const TypeRecord* type = slot >= 0 && slot < kFirstLevelManagerSlot ? context.managerClasses[slot] : nullptr;
        // The quality settings' awakening would take the level chosen on this
        // machine (its player preference) into the data.
        const bool awake = slot != kManagerSlotAudioManager && slot != kManagerSlotQualitySettings;
        Object* manager = type != nullptr ? made.Make(type, awake) : nullptr;
        if (manager == nullptr)
        {
            error = "no manager class to write for slot " + std::to_string(slot);
            return false;
        }
        if (slot == kManagerSlotVurdelManager)
        {
            VurdelManager& scripting = static_cast<VurdelManager&>(*manager);
            scripting.m_AssemblyNames = ScriptAssemblyNames();
            for (const VurdelScript* script : scripts)
                scripting.m_Scripts.push_back(script->GetInstanceID());
            // Sorted once, after all the scripts are in; a script pushed later would break the
            // set's order.
            SortScriptSet(scripting.m_Scripts);
        }
        if (slot == kManagerSlotBuildSettings)
        {
            BuildSettings& settings = static_cast<BuildSettings&>(*manager);
            ApplyGameBuildSettings(settings, extraScenes, presentation);
            // Set after the game's own build settings are applied, so the version written is the
            // one this engine is built with.
            settings.m_Version = KESTU_VERSION;
            // The game draws with OpenGL ES 3.
            settings.m_GraphicsAPIs.push_back(kGfxRendererOpenGLES3x);
        }
        if (slot == kManagerSlotPlayerSettings)
            ApplyGamePlayerSettings(static_cast<PlayerSettings&>(*manager), presentation);
        if (slot == kManagerSlotQualitySettings)
            ApplyGameQualitySettings(static_cast<QualitySettings&>(*manager), presentation);
        if (slot == kManagerSlotAudioManager)
            ApplyGameAudioSettings(static_cast<AudioManager&>(*manager));
        if (slot == kManagerSlotScriptMapper)
            ListDataShaders(static_cast<ScriptMapper&>(*manager), writer, made);
        if (slot == kManagerSlotGraphicsSettings)
        {
            ApplyGameGraphicsSettings(static_cast<GraphicsSettings&>(*manager), writer, made);
            // Comes after the game's graphics settings are applied, working on the same settings
            // object.
            IncludeBloomShader(static_cast<GraphicsSettings&>(*manager), writer, made);
        }
        if (slot == kManagerSlotTagManager)
        {
            ApplyGameTags(static_cast<TagManager&>(*manager));
            // Remembered for the check after the loop, as the tag and input managers may come in
            // either order.
            tags = static_cast<TagManager*>(manager);
        }
        if (slot == kManagerSlotInputManager)
            input = static_cast<InputManager*>(manager);
        if (slot == kManagerSlotResourceManager)
            AddGameResourceEntries(static_cast<ResourceManager&>(*manager), writer, made);
        // Path IDs start one above the slots: slot 0 is stored as 1, leaving out 0, which
        // BuiltinMeshPathID uses for no object.
        writer.AddObject(slot + 1, *manager);
    }
    // The scripts' tags, axes and keys must be in the settings they are written with.
    if (tags != nullptr && input != nullptr)
    {
        // Runs only when both managers were among the slots, and before the file is written, so a
        // fault returns without writing it.
        const std::vector<ContentFault> faults = CheckSettingsLiterals(*tags, *input);
        if (!faults.empty())
        {
            error = DescribeFaults(faults);
            return false;
        }
    }
    return Finish(writer, path, error);
}

// Stores the preload data, one text asset and the script assets. The references that
// WriteGlobalManagers writes depend on the identifiers given here.
bool WriteGlobalManagerAssets(const std::string& path, std::string& error, const std::vector<VurdelScript*>& scripts)
{
    MadeObjects made;
    SerializedFileWriter writer;
    PreloadData& preload = static_cast<PreloadData&>(*made.Make(PreloadData::GetTypeRecordStatic()));
    TextAsset& text = static_cast<TextAsset&>(*made.Make(TextAsset::GetTypeRecordStatic()));
    text.SetName("Credits");
    text.SetScriptText(core::string("Made with Kestu"));
    // The text is in this same file, so the reference needs no mapping to another one.
    preload.m_Assets.push_back(PPtr<Object>(&text));
    writer.AddObject(kPreloadDataLocalIdentifier, preload);
    writer.AddObject(2, text);
    // The same formula as in WriteGlobalManagers: with three scripts, they take the first script
    // identifier and the two after it.
    for (size_t i = 0; i < scripts.size(); ++i)
        writer.AddObject(kFirstScriptLocalIdentifier + static_cast<int64_t>(i), *scripts[i]);
    return Finish(writer, path, error);
}

bool WriteFirstScene(const std::string& path, std::string& error)
{
    MadeObjects made;
    SerializedFileWriter writer;
    // A root with two children and a second root: enough hierarchy for the
    // loader to link and the shut-down to take apart.
    const char* const names[] = {"World", "Player", "Spawner", "Score"};
    // Indices 0 to 3 follow the names above, 4 is the camera and 5 the light; the calls below pick
    // objects by these indices.
    GameObject* objects[6] = {};
    for (int i = 0; i < 4; ++i)
    {
        objects[i] = CreateGameObjectWithComponents(names[i], {"Transform"});
        made.Keep(objects[i]);
    }
    objects[4] = &AddMainCamera(made);
    objects[5] = &AddDirectionalLight(made);
    Transform* world = objects[0]->QueryComponent<Transform>();
    // The player and the spawner become children of the world, while the score, the camera and the
    // light stay roots.
    objects[1]->QueryComponent<Transform>()->SetParent(world);
    objects[2]->QueryComponent<Transform>()->SetParent(world);
    // The script-moved player carries a trigger sphere on a kinematic body;
    // the spawner's area is a static trigger box with a material of its own.
    PhysicMaterial& material = static_cast<PhysicMaterial&>(*made.Make(PhysicMaterial::GetTypeRecordStatic()));
    material.SetName("Spawner Area");
    material.bounciness = 0.0f;
    AddPhysicsComponents(*objects[1], *objects[2], material);
    // The music clip lives in the shared assets: a stand-in object carries its reference.
    AudioClip& music = static_cast<AudioClip&>(*made.Make(AudioClip::GetTypeRecordStatic()));
    // References to this clip are written as the music's identifier in the shared assets, worked
    // out from the asset's kind and name. The clip object is not added to the scene file.
    writer.MapReference(music.GetInstanceID(), writer.AddExternalReference(kSharedAssetsFileName), GameAssetLocalIdentifier(GameAssetKind::kMusic, kSceneMusicClipName));
    // The player carries the listener, the world the music and the spawner the effects.
    AddAudioComponents(*objects[1], *objects[0], *objects[2], music.GetInstanceID());
    // Something to draw: built-in meshes on the player, the spawner and the score.
    const int32_t builtinFile = writer.AddExternalReference(kBuiltinResourceFileName);
    const char* const meshNames[] = {"icosphere.fbx", "Cube.fbx", "pyramid.fbx"};
    for (int i = 0; i < 3; ++i)
    {
        Object& mesh = *made.Make(Mesh::GetTypeRecordStatic(), false);
        writer.MapReference(mesh.GetInstanceID(), builtinFile, BuiltinMeshPathID(meshNames[i]));
        // The offset of one skips the world, so the icosphere goes to the player, the cube to the
        // spawner and the pyramid to the score.
        AddMeshComponents(*objects[i + 1], mesh.GetInstanceID());
    }
    // Comes after all components are added, since it writes the ones each object holds at the
    // moment of the call.
    AddLevelObjects(writer, made, std::vector<GameObject*>(std::begin(objects), std::end(objects)), material);
    return Finish(writer, path, error);
}

// Gives out consecutive path IDs from firstPathID: each object followed by its components, then
// the material, the render settings and the lightmap settings. Starting at 1, an object with two
// components takes 1 to 3 and the next object takes 4. A caller that adds more to the same file
// must stay clear of this run.
void AddLevelObjects(SerializedFileWriter& writer, MadeObjects& made, const std::vector<GameObject*>& objects, Object& material,
                     const ColorRGBAf* flatAmbient, int64_t firstPathID)
{
    int64_t pathID = firstPathID;
    for (GameObject* gameObject : objects)
    {
        writer.AddObject(pathID++, *gameObject);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            writer.AddObject(pathID++, *gameObject->GetComponentAtIndex(i));
    }
    // One material is written for the whole level, after the last component, so its ID depends on
    // how many components the objects have.
    writer.AddObject(pathID++, material);
    // The scene's render settings keep their defaults; the player gives them
    // the built-in spot cookie when they load without one.
    RenderSettings& renderSettings = static_cast<RenderSettings&>(*made.Make(RenderSettings::GetTypeRecordStatic(), false));
    renderSettings.m_SpotCookie.SetInstanceID(kInstanceIDNone);
    // A null pointer leaves the ambient mode and colour as they were made.
    if (flatAmbient != nullptr)
    {
        renderSettings.m_AmbientMode = kAmbientModeFlat;
        renderSettings.m_AmbientSkyColor = *flatAmbient;
    }
    writer.AddObject(pathID++, renderSettings);
    // The lightmap settings are created by the call, which takes the last path ID of the run; the
    // object is then handed to made with the rest.
    made.Keep(&AddLevelLightmapSettings(writer, pathID++));
}

// The area's object must already have a transform, because this also moves it to kSpawnerAreaX,
// together with whatever else it carries.
void AddPhysicsComponents(GameObject& mover, GameObject& area, PhysicMaterial& material)
{
    // The components are added first, as the pointers queried below are used without a check.
    AddComponentsByName(mover, {"Rigidbody", "SphereCollider"});
    Rigidbody& body = *mover.QueryComponent<Rigidbody>();
    // A kinematic body is moved through its transform and not by forces, so a script can place it.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    SphereCollider& sphere = *mover.QueryComponent<SphereCollider>();
    // The same radius as the icosphere that WriteFirstScene draws on this object.
    sphere.SetRadius(0.5f);
    sphere.SetIsTrigger(true);
    area.QueryComponent<Transform>()->SetLocalPosition(Vector3f(kSpawnerAreaX, 0.0f, 0.0f));
    AddComponentsByName(area, {"BoxCollider"});
    BoxCollider& box = *area.QueryComponent<BoxCollider>();
    box.SetSize(Vector3f(2.0f, 2.0f, 2.0f));
    box.SetIsTrigger(true);
    box.SetMaterial(material.GetInstanceID());
}

// The renderer gets no material here and keeps what it was created with; only the mesh is set.
void AddMeshComponents(GameObject& gameObject, InstanceID mesh)
{
    AddComponentsByName(gameObject, {"MeshFilter", "MeshRenderer"});
    gameObject.QueryComponent<MeshFilter>()->SetMesh(mesh);
}

// The three roles may go to different objects or to one. Each source is configured through the
// pointer AddComponent returns, so an object that already has a source causes no mix-up.
void AddAudioComponents(GameObject& ear, GameObject& music, GameObject& effects, InstanceID musicClip)
{
    AddComponentsByName(ear, {"AudioListener"});
    AudioSource& musicSource = *static_cast<AudioSource*>(AddComponent(music, &NativeType::AudioSource));
    musicSource.m_audioClip.SetInstanceID(musicClip);
    musicSource.m_Loop = true;
    musicSource.m_Volume = kMusicVolume;
    AudioSource& effectsSource = *static_cast<AudioSource*>(AddComponent(effects, &NativeType::AudioSource));
    // This source has no clip of its own and stays quiet until something plays through it; the
    // music source's start setting is left alone.
    effectsSource.m_PlayOnAwake = false;
}

bool WriteSharedAssets(const std::string& path, std::string& error)
{
    const std::string resourcePath = path + kStreamedResourceSuffix;
    std::error_code failure;
    // Removes the result of an earlier run before the clips are written. The error code is not
    // read, so a file that is not there yet is no failure.
    std::filesystem::remove(resourcePath, failure);
    // The clips name the resource as the player finds it: beside its assets file in the data folder.
    const std::string resourceName = std::filesystem::path(resourcePath).filename().string();
    MadeObjects made;
    SerializedFileWriterSettings settings;
    // The resource's name goes into the settings before the writer is constructed from them.
    settings.resourceFileName = resourceName;
    SerializedFileWriter writer(settings);
    // On failure the function returns before the assets file is written, and error holds the
    // reason from the clips.
    if (!AddGameClips(writer, made, resourcePath, resourceName, error))
        return false;
    // The animation clips are added first, as the argument is evaluated before the call, and the
    // controllers receive the result to refer to.
    AddGameAnimatorControllers(writer, made, AddGameAnimationClips(writer, made));
    AddGameMeshesMaterialsAndImages(writer, made);
    return Finish(writer, path, error);
}

bool WriteScriptingMetadata(const std::string& managedFolder, std::string& error)
{
    std::vector<uint8_t> bytes;
    // The metadata is built in memory first, so a failure here creates neither the folder nor the
    // file.
    if (!vurdel::WriteCompiledInMetadata(bytes, error))
        return false;
    std::error_code failure;
    std::filesystem::create_directories(managedFolder, failure);
    const std::string path = managedFolder + "/" + vurdel::kMetadataFileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the stream is tested, so an error that shows up only when the last bytes are
    // flushed still counts.
    out.close();
    // One message covers both cases: the folder could not be made, or the file could not be
    // written. A folder that already exists is no error.
    if (failure || !out)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Produces the complete folder, creating it if needed. When a step fails, the files written before
// it stay in place, so the folder should be used only after a true result.
bool WritePlayerData(const std::string& dataFolder, std::string& error, const std::vector<std::string>& extraScenes, const GamePresentation& presentation)
{
    std::error_code failure;
    std::filesystem::create_directories(dataFolder, failure);
    if (failure)
    {
        error = "cannot make " + dataFolder + ": " + failure.message();
        return false;
    }
    const std::string folder = dataFolder + "/";
    // Done before any object is made, so script fields can be laid out from the start.
    PrepareScriptFieldTransfers();
    MadeObjects made;
    std::vector<VurdelScript*> scripts;
    // Without a scripting runtime the list stays empty, and the managers are written with no
    // script assets.
    if (vurdel_thread_current() != nullptr)
    {
        // The manager is in its slot only while the script assets are made. The scripts themselves
        // are kept in the outer made, as the writers below still need them.
        ScopedScriptingManager scripting;
        for (ScriptingClassPtr klass : LinkedScriptClasses())
        {
            // A class that yields no script is skipped and leaves no gap, so positions in the list
            // still match the identifiers.
            if (VurdelScript* script = CreateVurdelScriptForClass(klass))
            {
                made.Keep(script);
                scripts.push_back(script);
            }
        }
    }
    // The chain stops at the first step that fails, leaving that step's reason in error. The first
    // two calls share one scripts list, which keeps references and stored identifiers in
    // agreement.
    return WriteGlobalManagers(folder + kGlobalManagersFileName, DefaultGlobalManagerSlots(), error, scripts, extraScenes, presentation) &&
           WriteGlobalManagerAssets(folder + kGlobalManagerAssetsFileName, error, scripts) && WriteMenuSceneWithScripts(folder + kFirstSceneName, error) &&
           WriteSharedAssets(folder + kSharedAssetsFileName, error) && WriteGameResourcesWithScripts(folder + kGameResourcesFileName, error) &&
           WriteGameSceneWithScripts(folder + "level1", folder + kGamePrefabsFileName, error) &&
           WriteScriptingMetadata(folder + kManagedFolderName, error) &&
           WriteBuiltinResourcesWithScripts(folder + kBuiltinResourcesFileName, error) && WriteBuiltinExtraResources(folder + kBuiltinExtraResourcesPath, error);
}

// Writes a fixed property list to the given path, replacing what was there.
bool WriteInfoPropertyList(const std::string& path, std::string& error)
{
    // The game is played in both landscapes, without the status bar.
    static constexpr char kInfo[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>UISupportedInterfaceOrientations</key>\n"
        "\t<array>\n"
        "\t\t<string>UIInterfaceOrientationLandscapeRight</string>\n"
        "\t\t<string>UIInterfaceOrientationLandscapeLeft</string>\n"
        "\t</array>\n"
        "\t<key>UIStatusBarHidden</key>\n"
        "\t<true/>\n"
        "</dict>\n"
        "</plist>\n";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The count is one less than the array's size, so the terminating null stays out of the file.
    const bool written = file != nullptr && std::fwrite(kInfo, 1, sizeof(kInfo) - 1, file) == sizeof(kInfo) - 1;
    // Closing flushes the buffered bytes, so a failure here means the file is incomplete even if
    // fwrite reported every byte. A file that did not open is not closed and falls through to the
    // check below.
    if (file != nullptr && std::fclose(file) != 0)
        return (error = "cannot write " + path), false;
    if (!written)
        error = "cannot write " + path;
    return written;
}
