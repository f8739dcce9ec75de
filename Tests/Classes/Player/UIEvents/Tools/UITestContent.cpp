// kestu-content-uitest --out DIR: the content builder's data, then level0
// replaced by a UI scene: an event system with the standalone input module,
// and an overlay canvas with a graphic raycaster holding a 200 x 100 graphic
// at the screen's centre that carries the tap logger.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/UI/Canvas.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The images and tables as the player sets them up when it reads its
// scripting manager.
void LoadScriptImages()
{
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    const std::vector<std::string> names = vurdel::CompiledInImageNames();
    for (bool engine : {true, false})
    {
        for (const std::string& name : names)
        {
            if ((name == "KestuEngine.dll") != engine)
                continue;
            VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), name.c_str());
            images.push_back(assembly != nullptr ? vurdel_assembly_get_image(assembly) : nullptr);
        }
    }
    SetLoadedScriptingImages(images);
    BuildCommonScriptingClasses();
    RebuildCoreModuleScriptingClasses();
    BuildScriptTransferTables();
}

struct Scene
{
    SerializedFileWriter writer;
    std::vector<Object*> objects;  // in the order they are written
    std::vector<VurdelScript*> scripts;
    std::string error;

    GameObject& Make(const char* name, std::initializer_list<const char*> components, GameObject* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, components);
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
        objects.push_back(gameObject);
        for (const auto& pair : gameObject->GetComponentContainer())
            objects.push_back(pair.component);
        return *gameObject;
    }

    // The behaviour of the linked script class, with its script mapped to
    // the global managers' script entry.
    VurdelBehaviour* AddScript(GameObject& gameObject, const char* image, const char* nameSpace, const char* className)
    {
        VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), image);
        ScriptingClassPtr klass = assembly != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(assembly), nameSpace, className) : nullptr;
        const std::vector<ScriptingClassPtr> classes = LinkedScriptClasses();
        const auto found = std::find(classes.begin(), classes.end(), klass);
        if (klass == nullptr || found == classes.end())
        {
            error = std::string("the script class ") + nameSpace + "." + className + " is not linked";
            return nullptr;
        }
        VurdelScript* script = CreateVurdelScriptForClass(klass);
        scripts.push_back(script);
        writer.MapReference(script->GetInstanceID(), writer.AddExternalReference(kGlobalManagerAssetsFileName),
                            kFirstScriptLocalIdentifier + (found - classes.begin()));
        auto* behaviour = static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetScript(script->GetInstanceID());
        objects.push_back(behaviour);
        return behaviour;
    }
};

bool WriteUIScene(const std::string& path, std::string& error)
{
    LoadScriptImages();
    Scene scene;
    GameObject& system = scene.Make("EventSystem", {"Transform"});
    scene.AddScript(system, "KestuEngine.UI.dll", "KestuEngine.EventSystems", "EventSystem");
    scene.AddScript(system, "KestuEngine.UI.dll", "KestuEngine.EventSystems", "StandaloneInputModule");
    GameObject& canvasObject = scene.Make("Canvas", {"RectTransform", "Canvas"});
    canvasObject.QueryComponent<::UI::Canvas>()->SetRenderMode(::UI::kRenderModeScreenOverlay);
    scene.AddScript(canvasObject, "KestuEngine.UI.dll", "KestuEngine.EventSystems", "GraphicRaycaster");
    GameObject& target = scene.Make("Target", {"RectTransform", "CanvasRenderer"}, &canvasObject);
    target.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(200.0f, 100.0f));
    scene.AddScript(target, "Assembly - UIEndToEnd.dll", "UIEndToEnd", "TapTarget");
    scene.AddScript(target, "Assembly - UIEndToEnd.dll", "UIEndToEnd", "TapLogger");

    bool written = scene.error.empty();
    if (!written)
        error = scene.error;
    else
    {
        for (size_t i = 0; i < scene.objects.size(); ++i)
            scene.writer.AddObject(static_cast<int64_t>(i + 1), *scene.objects[i]);
        written = scene.writer.WriteFile(path);
        if (!written)
            error = "cannot write " + path;
    }
    DestroyObjectChecked(&canvasObject);
    DestroyObjectChecked(&system);
    for (VurdelScript* script : scene.scripts)
        DestroyObjectChecked(script);
    return written;
}
}

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0)
    {
        std::fprintf(stderr, "usage: kestu-content-uitest --out DIR\n");
        return 1;
    }
    const std::string data = std::string(argv[2]) + "/" + kDataFolderName;
    if (!StartScriptingRuntime("", "", argc, argv))
        return 1;
    RuntimeInitialize();
    InitializeEngine();
    InitializeEngineGraphics();

    std::string error;
    const bool written = WritePlayerData(data, error) && WriteUIScene(data + "/" + kFirstSceneName, error);
    if (!written)
        std::fprintf(stderr, "kestu-content-uitest: %s\n", error.c_str());

    CleanupEngine();
    StopScriptingRuntime();
    DestroyJobSystem();
    DestroyAsyncReadManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
