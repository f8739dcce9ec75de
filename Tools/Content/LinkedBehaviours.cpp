/*
 * Adds script components whose script references resolve to assets in another file. The overload
 * taking names looks the class up and passes it to the one taking a class, which makes the script
 * and the behaviour and records both the reference and the behaviour's type in the writer.
 */
#include "Tools/Content/LinkedBehaviours.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void LoadLinkedScriptImages() { PrepareScriptFieldTransfers(); }

VurdelBehaviour* AddLinkedBehaviour(GameObject& gameObject, ScriptingClassPtr klass, SerializedFileWriter& writer, std::vector<VurdelScript*>& scripts)
{
    const std::vector<ScriptingClassPtr> classes = LinkedScriptClasses();
    const auto found = std::find(classes.begin(), classes.end(), klass);
    // Checked before anything is made, so an unlinked class leaves the game object, the writer and
    // the scripts list untouched.
    if (klass == nullptr || found == classes.end())
        return nullptr;
    VurdelScript* script = CreateVurdelScriptForClass(klass);
    if (script == nullptr)
        return nullptr;
    scripts.push_back(script);
    const int32_t file = writer.AddExternalReference(kGlobalManagerAssetsFileName);
    // The class's position in LinkedScriptClasses gives the identifier: the third class is
    // kFirstScriptLocalIdentifier + 2. The script assets must be numbered in that same order.
    const int64_t scriptPathID = kFirstScriptLocalIdentifier + (found - classes.begin());
    writer.MapReference(script->GetInstanceID(), file, scriptPathID);
    auto* behaviour = static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetScript(script->GetInstanceID());
    // The behaviour's type names its script.
    const int32_t scriptIndex = writer.AddScriptReference(file, scriptPathID);
    // The script index is narrowed to 16 bits, so it has to fit in them.
    writer.AssignObjectType(behaviour->GetInstanceID(), writer.AddTypeOf(*behaviour, static_cast<int16_t>(scriptIndex)));
    return behaviour;
}

VurdelBehaviour* AddLinkedBehaviour(GameObject& gameObject, const char* image, const char* nameSpace, const char* className,
                                    SerializedFileWriter& writer, std::vector<VurdelScript*>& scripts)
{
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), image);
    // An image that does not open gives a null class, which the other overload answers with null.
    ScriptingClassPtr klass = assembly != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(assembly), nameSpace, className) : nullptr;
    return AddLinkedBehaviour(gameObject, klass, writer, scripts);
}
