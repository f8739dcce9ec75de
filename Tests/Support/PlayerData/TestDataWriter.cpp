#include "Tests/Support/PlayerData/TestDataWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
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
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void LoadLinkedScriptImages()
{
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    const std::vector<std::string> names = vurdel::CompiledInImageNames();
    // The engine's image first, as the player lists it.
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

VurdelBehaviour* AddLinkedBehaviour(GameObject& gameObject, const char* image, const char* nameSpace, const char* className,
                                    SerializedFileWriter& writer, std::vector<VurdelScript*>& scripts)
{
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), image);
    ScriptingClassPtr klass = assembly != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(assembly), nameSpace, className) : nullptr;
    const std::vector<ScriptingClassPtr> classes = LinkedScriptClasses();
    const auto found = std::find(classes.begin(), classes.end(), klass);
    if (klass == nullptr || found == classes.end())
        return nullptr;
    VurdelScript* script = CreateVurdelScriptForClass(klass);
    scripts.push_back(script);
    writer.MapReference(script->GetInstanceID(), writer.AddExternalReference(kGlobalManagerAssetsFileName),
                        kFirstScriptLocalIdentifier + (found - classes.begin()));
    auto* behaviour = static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetScript(script->GetInstanceID());
    return behaviour;
}

int RunTestDataWriter(int argc, char** argv, const char* toolName, LevelWriter writeLevels, const std::vector<std::string>& extraScenes)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0)
    {
        std::fprintf(stderr, "usage: %s --out DIR\n", toolName);
        return 1;
    }
    const std::string data = std::string(argv[2]) + "/" + kDataFolderName;
    // The content builder's start-up: the player's object model and the
    // scripting runtime over the declarations linked in.
    if (!StartScriptingRuntime("", "", argc, argv))
        return 1;
    RuntimeInitialize();
    InitializeEngine();
    InitializeEngineGraphics();

    std::string error;
    const bool written = WritePlayerData(data, error, extraScenes) && writeLevels(data, error);
    if (!written)
        std::fprintf(stderr, "%s: %s\n", toolName, error.c_str());

    CleanupEngine();
    StopScriptingRuntime();
    DestroyJobSystem();
    DestroyAsyncReadManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
