#include "Tools/Content/GameScripts.h"

#include <algorithm>
#include <utility>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char kGameAssemblyName[] = "Assembly - Game.dll";
}

GameScripts::GameScripts(std::vector<SerializedFileWriter*> writers, MadeObjects& made)
    : m_Writers(std::move(writers)), m_Made(made), m_Classes(LinkedScriptClasses())
{
}

// On failure returns null before anything is created or mapped, and leaves script as it was.
VurdelBehaviour* GameScripts::Make(const char* className, InstanceID& script)
{
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), kGameAssemblyName);
    ScriptingClassPtr klass = assembly != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(assembly), "", className) : nullptr;
    const auto found = std::find(m_Classes.begin(), m_Classes.end(), klass);
    // A class must be both present in the assembly and in the linked list, since its list position
    // gives the identifier.
    if (klass == nullptr || found == m_Classes.end())
        return nullptr;
    VurdelScript* standIn = CreateVurdelScriptForClass(klass);
    m_Made.Keep(standIn);
    const int64_t localID = kFirstScriptLocalIdentifier + (found - m_Classes.begin());
    for (SerializedFileWriter* writer : m_Writers)
        writer->MapReference(standIn->GetInstanceID(), writer->AddExternalReference(kGlobalManagerAssetsFileName), localID);
    m_ScriptPlaces.emplace_back(standIn->GetInstanceID(), localID);
    script = standIn->GetInstanceID();
    return static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
}

VurdelBehaviour* GameScripts::Add(GameObject& gameObject, const char* className)
{
    InstanceID script = kInstanceIDNone;
    VurdelBehaviour* behaviour = Make(className, script);
    if (behaviour == nullptr)
        return nullptr;
    // The instance is made for the script once the behaviour has its object.
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetScript(script);
    return behaviour;
}

VurdelBehaviour* GameScripts::MakeAsset(const char* className)
{
    InstanceID script = kInstanceIDNone;
    VurdelBehaviour* behaviour = Make(className, script);
    if (behaviour == nullptr)
        return nullptr;
    // No game object holds this behaviour, so the store has to; Add leaves that to the game
    // object.
    m_Made.Keep(behaviour);
    behaviour->SetScript(script);
    return behaviour;
}

VurdelObject* GameScripts::InstanceOf(VurdelBehaviour* behaviour) { return behaviour != nullptr ? behaviour->GetInstance() : nullptr; }

// Matches by script instance ID and gives 0 for a behaviour whose script was not made here.
int64_t GameScripts::ScriptLocalIdentifier(const VurdelBehaviour& behaviour) const
{
    for (const auto& [script, localID] : m_ScriptPlaces)
        if (script == behaviour.GetScriptReference())
            return localID;
    return 0;
}
