#include "Tools/Content/LinkedBehaviours.h"

#include <algorithm>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void LoadLinkedScriptImages()
{
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    const std::vector<std::string> names = vurdel::CompiledInImageNames();
    // The engine's image first, as the player loads them.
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
